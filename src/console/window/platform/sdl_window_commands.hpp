#pragma once

#include <SDL.h>

#include <memory>

#include "console/window/platform/window_commands.hpp"
#include "console/window/platform/link_opener.hpp"

namespace tallix {

class SdlWindowCommands final : public WindowCommands {
public:
    explicit SdlWindowCommands(SDL_Window* window);
    ~SdlWindowCommands() override;
    SdlWindowCommands(const SdlWindowCommands&) = delete;
    SdlWindowCommands& operator=(const SdlWindowCommands&) = delete;

    void close() override { close_requested_ = true; }
    void set_always_on_top(bool on_top) override;
    void open_url(const std::string& url) override;

    bool close_requested() const { return close_requested_; }

private:
    SDL_Window* window_;
    bool close_requested_ = false;
    std::unique_ptr<LinkOpener> links_;  // made when the first link is followed
};

}  // namespace tallix
