#include <gtest/gtest.h>

#include "console/window/frame/frame_pacer.hpp"

namespace tallix {
namespace {

using namespace std::chrono_literals;

TEST(FramePacer, NextFrameAtLatestFortyMillisecondsAfterAnUnchangedOne) {
    const FramePacer::Clock::time_point start{10s};
    struct Case {
        std::chrono::microseconds since_start;
        std::chrono::milliseconds wait;
    };
    const Case cases[] = {
        {0us, 40ms}, {10ms, 30ms}, {39'500us, 1ms}, {40ms, 0ms}, {55ms, 0ms},
    };
    FramePacer pacer;
    pacer.frame_done(start, false);
    for (const Case& c : cases) {
        EXPECT_EQ(pacer.wait_before_next(start + c.since_start), c.wait) << c.since_start.count() << " us";
    }
}

TEST(FramePacer, AChangedFrameIsFollowedAtOnce) {
    const FramePacer::Clock::time_point start{10s};
    FramePacer pacer;
    pacer.frame_done(start, true);
    EXPECT_EQ(pacer.wait_before_next(start), 0ms);
    pacer.frame_done(start + 1ms, false);
    EXPECT_EQ(pacer.wait_before_next(start + 1ms), 40ms);
}

TEST(FramePacer, TheFirstFrameIsDueAtOnce) {
    EXPECT_EQ(FramePacer{}.wait_before_next(FramePacer::Clock::now()), 0ms);
}

}  // namespace
}  // namespace tallix
