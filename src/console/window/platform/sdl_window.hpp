#pragma once
// The window's platform: SDL's video subsystem, a native window with an
// OpenGL 3.2 core context, and the error that ends the window run.

#include <SDL.h>

#include <stdexcept>

namespace tallix {

// The window could not be opened or drawn; what() is the toolkit's description.
class WindowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// SDL's video and event subsystems for the life of the window. Joysticks and
// game controllers stay off: SDL would poll them every millisecond and its
// HID drivers could open the buzzers themselves.
class SdlVideo {
public:
    SdlVideo();  // throws WindowError
    ~SdlVideo();
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;
};

// Pixels per point of the first display: 1 on an ordinary screen.
float display_scale();

struct WindowSize {
    int width = 0;
    int height = 0;
};

// A native window with an OpenGL 3.2 core context, opened always on top.
class GlWindow {
public:
    // Sizes in pixels. Throws WindowError.
    GlWindow(const char* title, WindowSize initial, WindowSize minimum);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    SDL_Window* sdl() const { return window_; }
    SDL_GLContext context() const { return context_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
};

}  // namespace tallix
