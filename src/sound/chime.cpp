#include "sound/chime.hpp"

#include <algorithm>
#include <cmath>

namespace tallix {

namespace {

constexpr float TWO_PI = 6.2831855f;
constexpr float ATTACK_S = 0.004f;
constexpr float PEAK_LIMIT = 0.95f;
// Fundamental plus two overtones: 1 + 0.35 + 0.12, so one note never exceeds its gain.
constexpr float HARMONIC_SUM = 1.47f;

std::size_t to_count(float value) {
    // Negative and NaN products give an empty length rather than a huge one.
    return value > 0.0f ? static_cast<std::size_t>(value) : 0;
}

void add_note(std::vector<float>& buffer, const Note& note) {
    const std::size_t onset = to_count(note.start_s * static_cast<float>(SAMPLE_RATE));
    const float omega = note.freq_hz * TWO_PI;
    for (std::size_t i = onset; i < buffer.size(); ++i) {
        const float t = static_cast<float>(i - onset) / static_cast<float>(SAMPLE_RATE);
        const float attack = std::min(t / ATTACK_S, 1.0f);
        const float envelope = std::exp(-t / note.decay_s) * attack * note.gain;
        const float wave = std::sin(omega * t) + 0.35f * std::sin(2.0f * omega * t) +
                           0.12f * std::sin(3.0f * omega * t);
        buffer[i] += envelope * wave / HARMONIC_SUM;
    }
}

}  // namespace

std::vector<float> render_notes(std::span<const Note> notes, float duration_s) {
    std::vector<float> buffer(to_count(duration_s * static_cast<float>(SAMPLE_RATE)), 0.0f);
    for (const Note& note : notes) add_note(buffer, note);

    float peak = 0.0f;
    for (float sample : buffer) peak = std::max(peak, std::fabs(sample));
    if (peak > PEAK_LIMIT) {
        const float scale = PEAK_LIMIT / peak;
        for (float& sample : buffer) sample *= scale;
    }
    return buffer;
}

}  // namespace tallix
