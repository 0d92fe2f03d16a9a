#pragma once
// Queue rounds: a handset joins the empty queue with its red button and
// withdraws with a coloured one. Each press changes the game and prints a
// status line, so no moderator key is needed (the window console is driven
// this way, without a keyboard).

#include <random>
#include <vector>

#include "tallix_process.hpp"

namespace tallix::bench {

// Report available → its status line read, for every press of `rounds`
// join-and-withdraw rounds. Expects the game in Queue mode with an empty queue.
std::vector<double> run_queue_rounds(TallixProcess& tallix, const std::vector<simhid::UnitId>& units,
                                     std::size_t rounds, std::mt19937& random);

}  // namespace tallix::bench
