#pragma once

#include <SDL.h>
#include <imgui.h>

#include <array>

namespace tallix {

// Shows the pointer shape ImGui asks for, talking to the window system only
// when the shape changes. (ImGui's own SDL layer sets it again every frame,
// one X request per frame even while the window is idle.)
class PointerCursor {
public:
    PointerCursor();
    ~PointerCursor();
    PointerCursor(const PointerCursor&) = delete;
    PointerCursor& operator=(const PointerCursor&) = delete;

    void show(ImGuiMouseCursor shape);

private:
    std::array<SDL_Cursor*, ImGuiMouseCursor_COUNT> cursors_{};
    ImGuiMouseCursor shown_ = ImGuiMouseCursor_Arrow;
};

}  // namespace tallix
