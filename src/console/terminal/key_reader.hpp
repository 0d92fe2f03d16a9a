#pragma once

#include <memory>

#include "console/terminal/moderator_terminal.hpp"
#include "game/app_event.hpp"
#include "plumbing/channel.hpp"

namespace tallix {

// Reads moderator keys from the terminal and sends their events. Ends
// silently when there is no terminal, when it cannot be read or when nobody
// receives any more.
void run_key_reader(std::shared_ptr<ModeratorTerminal> terminal, Sender<AppEvent> events);

}  // namespace tallix
