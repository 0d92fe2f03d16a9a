#include "console/window/frame/frame_pacer.hpp"

namespace tallix {

std::chrono::milliseconds FramePacer::wait_before_next(Clock::time_point now) const {
    if (due_ <= now) return std::chrono::milliseconds(0);
    // Rounded up: waking a fraction early would only run a frame twice.
    return std::chrono::ceil<std::chrono::milliseconds>(due_ - now);
}

void FramePacer::frame_done(Clock::time_point started, bool picture_changed) {
    due_ = picture_changed ? started : started + LATEST_NEXT_FRAME;
}

}  // namespace tallix
