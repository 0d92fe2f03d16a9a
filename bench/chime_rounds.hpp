#pragma once
// Lockout rounds spaced so that each chime can be told apart in the mixer
// output, and the delay from a handled press to its chime's first sample in
// that output.

#include <chrono>
#include <random>
#include <vector>

#include "file_growth.hpp"
#include "tallix_process.hpp"

namespace tallix::bench {

struct ChimePress {
    Clock::time_point pressed;  // report available to the reader
    Clock::time_point handled;  // "buzzed in!" line read
};

// Waits for the chimes of earlier presses to end, then plays `rounds` rounds.
std::vector<ChimePress> run_chime_rounds(TallixProcess& tallix, const std::vector<simhid::UnitId>& units,
                                         std::size_t rounds, std::mt19937& random);

struct ChimeLatencies {
    std::size_t buffer_samples = 0;          // the mixer's buffer, from where chimes start
    std::vector<double> handled_to_chime_ms;
    double error_bound_ms = 0.0;             // largest over the samples
    std::size_t chimes_found = 0;
};

// Reads the disk output after the program has ended. `all_growth` is how the
// file grew while it ran; the chimes are the units' chimes by slot.
ChimeLatencies chime_latencies(const std::string& audio_file, const std::vector<Growth>& all_growth,
                               const std::vector<ChimePress>& presses, std::size_t unit_count);

}  // namespace tallix::bench
