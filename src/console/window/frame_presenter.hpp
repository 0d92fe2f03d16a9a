#pragma once
// Puts finished frames on screen from a thread of its own.
//
// On a software OpenGL (Mesa's llvmpipe, wherever there is no GPU driver)
// the buffer swap, where the picture is rasterised and copied to the X
// server, takes 2-4 ms; on the frame loop's thread it would hold up every
// buzz that arrives meanwhile. The loop hands over a copy of the frame and
// goes straight back to the event queue. A frame still waiting when a newer
// one comes is dropped: only the newest picture matters.

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "console/window/draw_snapshot.hpp"
#include "console/window/gl_window.hpp"

namespace tallix {

class FramePresenter {
public:
    // Takes the window's OpenGL context over from the calling thread, which
    // has it current and has created the renderer's objects with it. Throws
    // WindowError, leaving the context with the caller, when the thread
    // cannot start.
    explicit FramePresenter(const GlWindow& window);
    // Draws the frame in progress, if any, then gives the context back to
    // the calling thread.
    ~FramePresenter();
    FramePresenter(const FramePresenter&) = delete;
    FramePresenter& operator=(const FramePresenter&) = delete;

    void show(DrawSnapshot frame);
    // Whether a frame handed over is not yet on screen.
    bool drawing() const;

private:
    void draw_frames();

    const GlWindow& window_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<DrawSnapshot> waiting_;
    bool stopping_ = false;
    bool drawing_ = false;  // a frame is waiting or being drawn
    std::thread thread_;
};

}  // namespace tallix
