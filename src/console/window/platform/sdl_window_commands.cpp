#include "console/window/platform/sdl_window_commands.hpp"

namespace tallix {

SdlWindowCommands::SdlWindowCommands(SDL_Window* window) : window_(window) {}

SdlWindowCommands::~SdlWindowCommands() = default;

void SdlWindowCommands::set_always_on_top(bool on_top) {
    SDL_SetWindowAlwaysOnTop(window_, on_top ? SDL_TRUE : SDL_FALSE);
}

void SdlWindowCommands::open_url(const std::string& url) {
    if (!links_) links_ = std::make_unique<LinkOpener>();
    links_->open(url);
}

}  // namespace tallix
