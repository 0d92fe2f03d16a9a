#pragma once

#include <SDL.h>

#include <memory>

#include "console/window/platform/window_commands.hpp"
#include "launcher/program_launcher.hpp"

namespace tallix {

class SdlWindowCommands final : public WindowCommands {
public:
    explicit SdlWindowCommands(SDL_Window* window) : window_(window) {}

    void close() override { close_requested_ = true; }
    void set_always_on_top(bool on_top) override;
    // Starts the desktop's opener, `xdg-open`, with the address as its one
    // argument. SDL's own URL call would start it from this thread, and so
    // hand the browser the termination signals this program blocks and the
    // SIGPIPE it ignores.
    void open_url(const std::string& url) override;

    bool close_requested() const { return close_requested_; }

private:
    SDL_Window* window_;
    bool close_requested_ = false;
    std::unique_ptr<ProgramLauncher> opener_;  // started with the first link followed
};

}  // namespace tallix
