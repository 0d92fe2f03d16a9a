#pragma once
// The hardware check run instead of a console: collect units for three
// seconds, sweep their lamps, play their chimes, and say whether any was found.

#include "game/game.hpp"

namespace tallix {

// Returns the exit status: 0 when at least one unit was found, else 1.
int run_self_test(Game& game, Receiver<AppEvent>& receiver);

}  // namespace tallix
