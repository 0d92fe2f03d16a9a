#include "console/window/platform/sdl_window_commands.hpp"

namespace tallix {

void SdlWindowCommands::set_always_on_top(bool on_top) {
    SDL_SetWindowAlwaysOnTop(window_, on_top ? SDL_TRUE : SDL_FALSE);
}

void SdlWindowCommands::open_url(const std::string& url) {
    if (!opener_) opener_ = std::make_unique<ProgramLauncher>(ProgramLauncher::Priority::Normal);
    // A failure is not worth a message: the address is in the link's tooltip.
    opener_->launch({"xdg-open"}, {url});
}

}  // namespace tallix
