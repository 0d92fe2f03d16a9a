#include "console/window/gl_window.hpp"

#include "console/window/window_error.hpp"

namespace tallix {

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
