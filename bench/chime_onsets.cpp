#include "chime_onsets.hpp"

#include <cmath>
#include <numeric>

namespace tallix::bench {

namespace {

// The mixer sums in double and rounds to float, so a chime and its trace in
// the output differ by rounding only: far below this.
constexpr float MATCH_TOLERANCE = 1e-4f;
// Samples compared before a chime counts as found (about 3 ms): the attack
// rises from zero, so a shorter match could be silence.
constexpr std::size_t MATCH_LENGTH = 128;

bool starts_at(const std::vector<float>& output, std::size_t at, const std::vector<float>& chime) {
    if (at + MATCH_LENGTH > output.size() || chime.size() < MATCH_LENGTH) return false;
    for (std::size_t i = 0; i < MATCH_LENGTH; ++i) {
        if (std::fabs(output[at + i] - chime[i]) > MATCH_TOLERANCE) return false;
    }
    return true;
}

void subtract(std::vector<float>& output, std::size_t at, const std::vector<float>& chime) {
    for (std::size_t i = 0; i < chime.size() && at + i < output.size(); ++i) output[at + i] -= chime[i];
}

}  // namespace

std::vector<std::size_t> chime_onsets(std::vector<float> output, const std::vector<std::vector<float>>& chimes) {
    std::vector<std::size_t> onsets;
    for (std::size_t at = 0; at + MATCH_LENGTH <= output.size(); ++at) {
        // Two chimes may start in the same buffer: look again after each one.
        for (bool found = true; found;) {
            found = false;
            for (const auto& chime : chimes) {
                if (!starts_at(output, at, chime)) continue;
                onsets.push_back(at);
                subtract(output, at, chime);
                found = true;
                break;
            }
        }
    }
    return onsets;
}

std::size_t common_buffer_length(const std::vector<std::size_t>& onsets) {
    std::size_t length = 0;
    for (std::size_t onset : onsets) length = std::gcd(length, onset);
    return length;
}

}  // namespace tallix::bench
