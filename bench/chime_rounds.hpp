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

// Time from one round to the next, drawn evenly from the range.
struct ChimeSpacing {
    std::chrono::milliseconds min;
    std::chrono::milliseconds max;
};

// Long enough that the ringing tail of one chime plus the start of the next
// stays below full scale (the mixer clips there, and a clipped sum is no
// longer an exact sum), varied so presses fall anywhere in a buffer.
inline constexpr ChimeSpacing CLOSE_CHIMES{std::chrono::milliseconds(400), std::chrono::milliseconds(520)};

// Waits for the chimes of earlier presses to end (and at least the least
// spacing), then plays `rounds` rounds.
std::vector<ChimePress> run_chime_rounds(TallixProcess& tallix, const std::vector<simhid::UnitId>& units,
                                         std::size_t rounds, std::mt19937& random, ChimeSpacing spacing);

// The longest time the disk output did not grow between `from` and `to`: an
// output that stays open grows every other buffer.
std::chrono::milliseconds longest_pause(const std::vector<Growth>& growth, Clock::time_point from,
                                        Clock::time_point to);

struct ChimeLatencies {
    std::size_t buffer_samples = 0;          // the mixer's buffer, from where chimes start
    std::vector<double> handled_to_chime_ms;
    double error_bound_ms = 0.0;             // largest over the samples
};

// Reads the disk output after the program has ended. `growth` is how the
// file grew while it ran; the chimes are the units' chimes by slot.
ChimeLatencies chime_latencies(const std::string& audio_file, const std::vector<Growth>& growth,
                               const std::vector<ChimePress>& presses, std::size_t unit_count);

}  // namespace tallix::bench
