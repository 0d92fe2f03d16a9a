#pragma once

#include <span>

namespace tallix {

// Brings up the HID layer, the event queue, the unit scanner, the audio
// output and the game, then runs the self-test, the terminal console or the
// window console. Returns the process exit status.
int run_tallix(std::span<const char* const> args);

}  // namespace tallix
