#pragma once
// Presses on two different units a set time apart, in Check mode, where
// every press gets its own status line: the lines must come in press order.

#include <chrono>
#include <optional>
#include <random>
#include <vector>

#include "tallix_process.hpp"

namespace tallix::bench {

struct OrderingResult {
    std::chrono::microseconds gap;  // asked for between the two injections
    std::size_t pairs = 0;
    std::size_t in_order = 0;
    double smallest_actual_ms = 0.0;  // between the two reports' recorded availability
    double median_actual_ms = 0.0;
};

// `pairs` pairs for each gap, gaps interleaved in random order. Expects the
// console in Check mode.
std::vector<OrderingResult> run_ordering_rounds(TallixProcess& tallix, const std::vector<simhid::UnitId>& units,
                                                const std::vector<std::chrono::microseconds>& gaps,
                                                std::size_t pairs, std::mt19937& random);

// The smallest gap at and above which every pair came in order.
std::optional<std::chrono::microseconds> smallest_ordered_gap(const std::vector<OrderingResult>& results);

}  // namespace tallix::bench
