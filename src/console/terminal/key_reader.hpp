#pragma once

#include "game/app_event.hpp"
#include "plumbing/channel.hpp"

namespace tallix {

// Reads moderator keys from the terminal `fd` and sends their events. Ends
// silently when the terminal cannot be read or nobody receives any more.
void run_key_reader(int fd, Sender<AppEvent> events);

}  // namespace tallix
