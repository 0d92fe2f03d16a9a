#include "console/window/platform/sdl_wakeup.hpp"

#include <SDL.h>

namespace tallix {

SdlWakeup::SdlWakeup() : state_(std::make_shared<State>()) {}

SdlWakeup::~SdlWakeup() {
    // A sender may still hold the hook; once disarmed it touches SDL no more.
    std::lock_guard lock(state_->mutex);
    state_->armed = false;
}

std::function<void()> SdlWakeup::hook() const {
    return [state = state_] {
        std::lock_guard lock(state->mutex);
        if (!state->armed) return;
        SDL_Event wake{};
        wake.type = SDL_USEREVENT;
        SDL_PushEvent(&wake);
    };
}

}  // namespace tallix
