#pragma once
// The terminal console: the moderator runs the game with single key presses
// in the terminal the program was started from.

#include <string>
#include <vector>

#include "game/game.hpp"

namespace tallix {

// The help banner printed when the console starts.
std::vector<std::string> banner_lines(Mode mode);

// Raw mode, key reader, banner, loop, shutdown; returns once the moderator
// quit and the terminal is restored.
void run_cli(Game game, Sender<AppEvent> sender, Receiver<AppEvent> receiver, StatusSink& out);

}  // namespace tallix
