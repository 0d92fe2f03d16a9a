#pragma once
// One run of the terminal console with every terminal figure taken in turn:
// start-up, idle without units, idle with four, lockout rounds, ordering
// pairs, spaced chimes, peak memory.

#include <random>
#include <vector>

#include "chime_rounds.hpp"
#include "lockout_rounds.hpp"
#include "ordering_rounds.hpp"
#include "proc_stats.hpp"

namespace tallix::bench {

struct TerminalPlan {
    std::chrono::milliseconds idle_window;
    std::size_t lockout_rounds;
    std::vector<std::chrono::microseconds> ordering_gaps;
    std::size_t pairs_per_gap;
    std::size_t chime_rounds;
};

struct TerminalFigures {
    double startup_ms = 0.0;
    CpuShare idle;  // no unit attached
    CpuShare idle_four_units;
    LockoutLatencies lockout;
    std::vector<OrderedPair> ordering;
    bool output_closed_before_idle = false;  // the audio output had gone quiet
    ChimeLatencies chime;
    long peak_rss_kb = 0;
};

TerminalFigures run_terminal(const Workspace& workspace, const TerminalPlan& plan, std::mt19937& random);

}  // namespace tallix::bench
