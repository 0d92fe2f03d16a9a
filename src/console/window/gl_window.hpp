#pragma once

#include <SDL.h>

namespace tallix {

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
