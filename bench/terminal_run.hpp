#pragma once
// The terminal console measured in two runs: one with SDL's disk output for
// start-up, lockout rounds, ordering pairs, chimes (also after long silences)
// and peak memory; one with the dummy output for idle CPU against its floor,
// without units and with four.

#include <random>
#include <vector>

#include "chime_rounds.hpp"
#include "idle_floor.hpp"
#include "lockout_rounds.hpp"
#include "ordering_rounds.hpp"

namespace tallix::bench {

struct TerminalPlan {
    std::size_t lockout_rounds;
    std::vector<std::chrono::microseconds> ordering_gaps;
    std::size_t pairs_per_gap;
    std::size_t chime_rounds;
    std::chrono::milliseconds silence;  // before each of the chimes after silence
    std::size_t chimes_after_silence;
};

struct TerminalFigures {
    double startup_ms = 0.0;
    LockoutLatencies lockout;
    std::vector<OrderedPair> ordering;
    ChimeLatencies chime;
    ChimeLatencies chime_after_silence;
    std::chrono::milliseconds longest_output_pause{0};  // in the disk output, during the silences
    long peak_rss_kb = 0;
};

TerminalFigures run_terminal(const Workspace& workspace, const TerminalPlan& plan, std::mt19937& random);

struct IdlePlan {
    std::size_t pairs;  // program windows, each followed by a floor window
    std::chrono::milliseconds window;
};

struct TerminalIdle {
    IdleComparison no_unit;
    IdleComparison four_units;
};

TerminalIdle run_terminal_idle(const Workspace& workspace, const IdlePlan& plan);

}  // namespace tallix::bench
