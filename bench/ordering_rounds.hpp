#pragma once
// Presses on two different units a set time apart, in Check mode, where
// every press gets its own status line: the lines must come in press order.

#include <chrono>
#include <optional>
#include <random>
#include <vector>

#include "tallix_process.hpp"

namespace tallix::bench {

struct OrderedPair {
    double asked_ms = 0.0;   // gap asked for between the two injections
    double actual_ms = 0.0;  // between the two reports' recorded availability
    bool in_order = false;   // the first press's status line came first
};

// `pairs` pairs for each gap, gaps interleaved in random order. Expects the
// console in Check mode.
std::vector<OrderedPair> run_ordering_rounds(TallixProcess& tallix, const std::vector<simhid::UnitId>& units,
                                             const std::vector<std::chrono::microseconds>& gaps, std::size_t pairs,
                                             std::mt19937& random);

// Judged by the gap that actually separated the reports, which a busy
// machine can shrink below the one asked for.
struct GapVerdict {
    double gap_ms = 0.0;
    std::size_t pairs = 0;     // pairs at least this far apart
    std::size_t in_order = 0;
};

std::vector<GapVerdict> judge_gaps(const std::vector<OrderedPair>& pairs, const std::vector<double>& gaps_ms);

// The smallest gap at which every pair at least that far apart came in order.
std::optional<double> smallest_ordered_gap(const std::vector<GapVerdict>& verdicts);

}  // namespace tallix::bench
