#pragma once

#include "console/window/window_commands.hpp"
#include "console/window/window_look.hpp"

namespace tallix {

// The floating "About Tallix" window; its close control clears `open`.
void draw_about_window(bool& open, const WindowLook& look, WindowCommands& commands);

}  // namespace tallix
