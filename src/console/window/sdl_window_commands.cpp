#include "console/window/sdl_window_commands.hpp"

namespace tallix {

void SdlWindowCommands::set_always_on_top(bool on_top) {
    SDL_SetWindowAlwaysOnTop(window_, on_top ? SDL_TRUE : SDL_FALSE);
}

void SdlWindowCommands::open_url(const std::string& url) {
    // SDL starts the desktop's opener program directly, without a shell that
    // could read the address as commands. A failure is not worth a message.
    SDL_OpenURL(url.c_str());
}

}  // namespace tallix
