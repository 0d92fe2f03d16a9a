#pragma once
// The window's text faces: one rasterised font per size and weight, so every
// size is drawn crisply at the display's scale instead of being stretched.

#include <imgui.h>

namespace tallix {

struct WindowFonts {
    ImFont* body = nullptr;         // everything at the default size
    ImFont* title = nullptr;        // banner title, 40 points, strong
    ImFont* heading = nullptr;      // About heading, 20 points, strong
    ImFont* row = nullptr;          // reset button label and dimmed waiting rows, 16 points
    ImFont* row_strong = nullptr;   // lit waiting rows, 16 points, strong
    ImFont* subtitle = nullptr;     // banner subtitle, 12 points
    ImFont* small = nullptr;        // controllers line, 11 points
};

// How text and distances map onto the display.
struct WindowLook {
    WindowFonts fonts;
    float scale = 1.0f;  // pixels per point
};

// Adds the faces to the current ImGui context's atlas, `scale` pixels per
// point. Falls back to ImGui's built-in font when the system has no suitable
// one. The atlas still has to be built (the renderer does it on its first frame).
WindowFonts load_window_fonts(float scale);

}  // namespace tallix
