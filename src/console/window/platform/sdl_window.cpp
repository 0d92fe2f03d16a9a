#include "console/window/platform/sdl_window.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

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

GlWindow::GlWindow(const char* title, WindowSize initial, WindowSize minimum) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    constexpr Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALWAYS_ON_TOP;
    window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, initial.width,
                               initial.height, flags);
    if (!window_) throw WindowError(SDL_GetError());
    SDL_SetWindowMinimumSize(window_, minimum.width, minimum.height);
    // SDL 2.26 on Windows applies the always-on-top flag of a new window only
    // once the mouse enters it. Setting the level again makes the window stay
    // on top from its first frame; elsewhere it changes nothing.
    SDL_SetWindowAlwaysOnTop(window_, SDL_FALSE);
    SDL_SetWindowAlwaysOnTop(window_, SDL_TRUE);

    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        WindowError error(SDL_GetError());
        SDL_DestroyWindow(window_);
        throw error;
    }
    // The loop paces itself; waiting for the display's refresh in a swap
    // would hold up the next drain of the event queue.
    SDL_GL_SetSwapInterval(0);
}

GlWindow::~GlWindow() {
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
}

}  // namespace tallix
