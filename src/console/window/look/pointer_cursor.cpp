#include "console/window/look/pointer_cursor.hpp"

namespace tallix {

namespace {

constexpr std::array<SDL_SystemCursor, ImGuiMouseCursor_COUNT> SYSTEM_CURSORS{
    SDL_SYSTEM_CURSOR_ARROW,     // ImGuiMouseCursor_Arrow
    SDL_SYSTEM_CURSOR_IBEAM,     // ImGuiMouseCursor_TextInput
    SDL_SYSTEM_CURSOR_SIZEALL,   // ImGuiMouseCursor_ResizeAll
    SDL_SYSTEM_CURSOR_SIZENS,    // ImGuiMouseCursor_ResizeNS
    SDL_SYSTEM_CURSOR_SIZEWE,    // ImGuiMouseCursor_ResizeEW
    SDL_SYSTEM_CURSOR_SIZENESW,  // ImGuiMouseCursor_ResizeNESW
    SDL_SYSTEM_CURSOR_SIZENWSE,  // ImGuiMouseCursor_ResizeNWSE
    SDL_SYSTEM_CURSOR_HAND,      // ImGuiMouseCursor_Hand
    SDL_SYSTEM_CURSOR_NO,        // ImGuiMouseCursor_NotAllowed
};

}  // namespace

PointerCursor::PointerCursor() {
    for (std::size_t shape = 0; shape < cursors_.size(); ++shape) {
        cursors_[shape] = SDL_CreateSystemCursor(SYSTEM_CURSORS[shape]);
    }
}

PointerCursor::~PointerCursor() {
    for (SDL_Cursor* cursor : cursors_) {
        if (cursor) SDL_FreeCursor(cursor);
    }
}

void PointerCursor::show(ImGuiMouseCursor shape) {
    if (shape == shown_) return;
    shown_ = shape;
    // ImGuiMouseCursor_None asks to hide the pointer; nothing here asks for it.
    if (shape < 0 || shape >= ImGuiMouseCursor_COUNT) return;
    SDL_SetCursor(cursors_[static_cast<std::size_t>(shape)] ? cursors_[static_cast<std::size_t>(shape)]
                                                             : SDL_GetDefaultCursor());
}

}  // namespace tallix
