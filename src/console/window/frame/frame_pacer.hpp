#pragma once

#include <chrono>

namespace tallix {

// When the next frame is due. Frames come at least every 40 ms even when
// nothing happens: the lamps blink, and the waiting list with them, only as
// often as frames run. (A queued event need not wait for that: its send
// wakes the loop at once.) A frame that changed the picture is followed at
// once by another, so that widgets which need a second frame to settle (a
// window appearing, a button's hover) show without waiting for the next tick.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds LATEST_NEXT_FRAME{40};

    // How long the loop may wait for input before running the next frame.
    std::chrono::milliseconds wait_before_next(Clock::time_point now) const;
    void frame_done(Clock::time_point started, bool picture_changed);

private:
    Clock::time_point due_{};
};

}  // namespace tallix
