#pragma once

#include "console/window/window_fonts.hpp"

namespace tallix {

// How text and distances map onto the display.
struct WindowLook {
    WindowFonts fonts;
    float scale = 1.0f;  // pixels per point
};

}  // namespace tallix
