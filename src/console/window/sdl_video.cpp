#include "console/window/sdl_video.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "console/window/window_error.hpp"

namespace tallix {

namespace {

// The resolution at which one point is one pixel.
constexpr float REFERENCE_DPI = 96.0f;
constexpr float MAX_SCALE = 4.0f;

// SDL falls back to these when there is no display at all; a window nobody
// can see is no moderator's console.
bool is_invisible(std::string_view driver) {
    return driver == "offscreen" || driver == "dummy";
}

}  // namespace

SdlVideo::SdlVideo() {
    // The program watches its own termination signals and sends Quit; SDL's
    // handlers would turn them into a second, competing close.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) throw WindowError(SDL_GetError());
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || is_invisible(driver)) {
        SDL_Quit();
        throw WindowError("No available video device");
    }
}

SdlVideo::~SdlVideo() {
    SDL_Quit();
}

float display_scale() {
    float dpi = 0.0f;
    if (SDL_GetDisplayDPI(0, nullptr, &dpi, nullptr) != 0 || !(dpi > 0.0f)) return 1.0f;
    // Quarter steps: a monitor that reports 101 dpi is still an ordinary screen.
    const float scale = std::round(dpi / REFERENCE_DPI * 4.0f) / 4.0f;
    return std::clamp(scale, 1.0f, MAX_SCALE);
}

}  // namespace tallix
