#pragma once
// Lockout rounds with the real speech program announcing each winner, and
// the same rounds with announcing switched off, in one run of the terminal
// console: what speech costs the press path and the lamps, and how soon the
// speech program starts after the press.

#include <chrono>
#include <random>
#include <vector>

#include "lockout_rounds.hpp"
#include "tallix_process.hpp"

namespace tallix::bench {

struct SpeechPhase {
    LockoutLatencies rounds;
    std::vector<double> press_to_speech_ms;  // press → speech program started (announcing on only)
    std::size_t speech_missing = 0;          // presses whose speech program never started
};

struct SpeechRun {
    // Rounds 0.5 s apart, then rounds 20 ms apart, with announcing on and off.
    SpeechPhase spaced_on, close_on, spaced_off, close_off;
};

SpeechRun run_speech_rounds(const Workspace& workspace, std::size_t spaced_rounds, std::size_t close_rounds,
                            std::mt19937& random);

}  // namespace tallix::bench
