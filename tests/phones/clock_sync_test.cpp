// Reading a phone's clock from pings: the offset of the exchange that can
// be off the least, its bound growing with age, and the round trips that
// set how long taps may take.

#include <gtest/gtest.h>

#include "phones/clock_sync.hpp"

namespace tallix {
namespace {

constexpr double OFFSET = 5000.0;  // the phone's clock runs this far ahead of ours

// An exchange sent at `sent` whose ping took `out` and answer took `back`.
ClockExchange exchange(double sent, double out, double back) {
    return {sent, sent + out + OFFSET, sent + out + back};
}

TEST(ClockSync, TakesTheOffsetOfTheShortestRecentRoundTrip) {
    ClockSync sync;
    EXPECT_FALSE(sync.estimate(0.0)) << "nothing measured yet";
    EXPECT_FALSE(sync.recent_round_trip_ms());

    ASSERT_TRUE(sync.add(exchange(0.0, 40.0, 2.0)));  // a spike on the way there: off by 19 ms
    EXPECT_DOUBLE_EQ(sync.estimate(100.0)->offset_ms, OFFSET + 19.0);
    ASSERT_TRUE(sync.add(exchange(2000.0, 3.0, 3.0)));  // symmetric and short: exact
    ASSERT_TRUE(sync.add(exchange(4000.0, 2.0, 30.0)));
    const auto best = sync.estimate(4100.0);
    ASSERT_TRUE(best);
    EXPECT_DOUBLE_EQ(best->offset_ms, OFFSET);
    EXPECT_DOUBLE_EQ(best->round_trip_ms, 6.0);
}

TEST(ClockSync, AnOldExchangeGivesWayToAFreshOneAsClocksDrift) {
    ClockSync sync;
    ASSERT_TRUE(sync.add(exchange(0.0, 1.0, 1.0)));           // bound 1 ms, growing 0.1 ms a second
    ASSERT_TRUE(sync.add(exchange(100'000.0, 4.0, 2.0)));     // bound 3 ms, measured 100 s later
    EXPECT_DOUBLE_EQ(sync.estimate(100'010.0)->round_trip_ms, 6.0);
    EXPECT_DOUBLE_EQ(sync.estimate(100'010.0)->offset_ms, OFFSET + 1.0);
    // Only the last KEPT exchanges count.
    for (int i = 0; i < static_cast<int>(ClockSync::KEPT); ++i) ASSERT_TRUE(sync.add(exchange(200'000.0 + i, 10.0, 10.0)));
    EXPECT_DOUBLE_EQ(sync.estimate(200'200.0)->round_trip_ms, 20.0);
}

// A phone that slept: its page's clock stood still meanwhile, so its
// offset jumped. The reading starts again from the new exchange rather than
// trusting the old ones for minutes.
TEST(ClockSync, AJumpOfTheOffsetBeyondTheBoundsStartsTheReadingAfresh) {
    ClockSync sync;
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(sync.add(exchange(1000.0 * i, 1.0, 1.0)));
    // 25 ms off with a round trip of 10: within the bounds and the window.
    ASSERT_TRUE(sync.add({20'000.0, 20'005.0 + OFFSET + 25.0, 20'010.0}));
    EXPECT_DOUBLE_EQ(sync.estimate(20'010.0)->offset_ms, OFFSET);
    ASSERT_TRUE(sync.add({30'000.0, 30'001.0 + OFFSET - 8000.0, 30'002.0}));
    const auto estimate = sync.estimate(30'002.0);
    EXPECT_DOUBLE_EQ(estimate->offset_ms, OFFSET - 8000.0);
    EXPECT_DOUBLE_EQ(estimate->bound_ms, 1.0);
}

TEST(ClockSync, RefusesWhatCannotBeAnExchange) {
    ClockSync sync;
    EXPECT_FALSE(sync.add({100.0, 50.0, 90.0})) << "an answer before its ping";
    EXPECT_FALSE(sync.add({0.0, std::numeric_limits<double>::infinity(), 10.0}));
    EXPECT_FALSE(sync.add({0.0, std::numeric_limits<double>::quiet_NaN(), 10.0}));
    EXPECT_FALSE(sync.estimate(0.0));
}

TEST(ClockSync, RecentRoundTripsLeaveOutTheOddSpike) {
    ClockSync sync;
    ASSERT_TRUE(sync.add(exchange(0.0, 5.0, 5.0)));
    EXPECT_DOUBLE_EQ(*sync.recent_round_trip_ms(), 10.0);
    // Twenty recent ones: 18 of 12 ms and 2 spikes of 160 ms.
    for (int i = 0; i < 18; ++i) ASSERT_TRUE(sync.add(exchange(1000.0 * i, 6.0, 6.0)));
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(sync.add(exchange(30'000.0 + i, 80.0, 80.0)));
    EXPECT_DOUBLE_EQ(*sync.recent_round_trip_ms(), 12.0);
    ASSERT_TRUE(sync.add(exchange(40'000.0, 80.0, 80.0)));
    EXPECT_DOUBLE_EQ(*sync.recent_round_trip_ms(), 160.0) << "three spikes in twenty are the phone's delay";
}

}  // namespace
}  // namespace tallix
