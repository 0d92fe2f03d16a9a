#include "stats.hpp"

#include <algorithm>
#include <cmath>

namespace tallix::bench {

namespace {

double nearest_rank(const std::vector<double>& sorted, double fraction) {
    const auto rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

}  // namespace

Summary summarise(std::vector<double> samples_ms) {
    if (samples_ms.empty()) return {};
    std::sort(samples_ms.begin(), samples_ms.end());
    return {samples_ms.size(), nearest_rank(samples_ms, 0.50), nearest_rank(samples_ms, 0.99), samples_ms.back()};
}

}  // namespace tallix::bench
