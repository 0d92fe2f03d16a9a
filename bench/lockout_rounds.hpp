#pragma once
// Lockout rounds on the terminal console: a handset buzzes in, the moderator
// resets with Space, again and again across every unit and handset.

#include <chrono>
#include <cstddef>
#include <optional>
#include <random>
#include <vector>

#include "tallix_process.hpp"

namespace tallix::bench {

struct LockoutLatencies {
    std::vector<Clock::time_point> presses;  // each round's report, when it became available
    std::vector<double> press_to_status_ms;  // report available → "buzzed in!" line read
    std::vector<double> press_to_lamp_ms;    // report available → lamp report written
    std::vector<double> reset_to_lamp_ms;    // Space typed → lamp report written
    std::size_t missing_lamps = 0;           // state changes whose lamp write never came
};

// `rounds` buzz-and-reset rounds. Without `spacing`, each step follows the
// last after a random 3-12 ms, so presses land at random phases of the
// readers' and the console's waits; with it, a round starts every `spacing`
// (or at once when the last one took longer).
LockoutLatencies run_lockout_rounds(TallixProcess& tallix, const std::vector<simhid::UnitId>& units,
                                    std::size_t rounds, std::mt19937& random,
                                    std::optional<std::chrono::milliseconds> spacing = std::nullopt);

}  // namespace tallix::bench
