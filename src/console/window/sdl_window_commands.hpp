#pragma once

#include <SDL.h>

#include "console/window/window_commands.hpp"

namespace tallix {

class SdlWindowCommands final : public WindowCommands {
public:
    explicit SdlWindowCommands(SDL_Window* window) : window_(window) {}

    void close() override { close_requested_ = true; }
    void set_always_on_top(bool on_top) override;
    void open_url(const std::string& url) override;

    bool close_requested() const { return close_requested_; }

private:
    SDL_Window* window_;
    bool close_requested_ = false;
};

}  // namespace tallix
