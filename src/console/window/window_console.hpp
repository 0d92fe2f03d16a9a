#pragma once

#include <optional>
#include <string>

#include "game/app_event.hpp"
#include "plumbing/channel.hpp"
#include "game/game.hpp"

namespace tallix {

// Runs the moderator's window until it closes (its close control or a Quit
// event), then shuts the game down. Returns the window system's error
// description when the window cannot be opened or drawn.
std::optional<std::string> run_window(Game game, Receiver<AppEvent> receiver);

}  // namespace tallix
