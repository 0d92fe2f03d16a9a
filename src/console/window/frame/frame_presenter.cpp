#include "console/window/frame/frame_presenter.hpp"

#include <SDL_opengl.h>
#include <backends/imgui_impl_opengl3.h>

#include <string>
#include <utility>
#include <system_error>

#include "console/window/platform/sdl_window.hpp"

namespace tallix {

namespace {

void draw(DrawSnapshot& frame, SDL_Window* window) {
    ImDrawData& data = frame.data();
    glViewport(0, 0, static_cast<int>(data.DisplaySize.x * data.FramebufferScale.x),
               static_cast<int>(data.DisplaySize.y * data.FramebufferScale.y));
    const ImVec4 background = frame.background();
    glClearColor(background.x, background.y, background.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(&data);
    SDL_GL_SwapWindow(window);
}

}  // namespace

DrawSnapshot::DrawSnapshot(const ImDrawData& frame, ImVec4 background) : data_(frame), background_(background) {
    for (int i = 0; i < frame.CmdListsCount; ++i) {
        lists_.emplace_back(frame.CmdLists[i]->CloneOutput());
        pointers_.push_back(lists_.back().get());
    }
    data_.CmdLists = pointers_.data();
}

FramePresenter::FramePresenter(const GlWindow& window, std::function<void()> after_swap)
    : window_(window), after_swap_(std::move(after_swap)) {
    // A context is current on one thread at a time.
    SDL_GL_MakeCurrent(window_.sdl(), nullptr);
    try {
        thread_ = std::thread([this] { draw_frames(); });
    } catch (const std::system_error& error) {
        // The renderer is shut down on this thread, with the context.
        SDL_GL_MakeCurrent(window_.sdl(), window_.context());
        throw WindowError(std::string("could not start the drawing thread: ") + error.what());
    }
}

FramePresenter::~FramePresenter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_one();
    thread_.join();
    SDL_GL_MakeCurrent(window_.sdl(), window_.context());
}

void FramePresenter::show(DrawSnapshot frame) {
    {
        std::lock_guard lock(mutex_);
        waiting_.emplace(std::move(frame));
        drawing_ = true;
    }
    changed_.notify_one();
}

bool FramePresenter::drawing() const {
    std::lock_guard lock(mutex_);
    return drawing_;
}

void FramePresenter::draw_frames() {
    SDL_GL_MakeCurrent(window_.sdl(), window_.context());
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return waiting_.has_value() || stopping_; });
        if (!waiting_) break;
        DrawSnapshot frame = std::move(*waiting_);
        waiting_.reset();
        lock.unlock();
        draw(frame, window_.sdl());
        after_swap_();
        lock.lock();
        drawing_ = waiting_.has_value();
    }
    SDL_GL_MakeCurrent(window_.sdl(), nullptr);
}

}  // namespace tallix
