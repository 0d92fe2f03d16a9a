// The judging window on its own: how long it lasts, where a press is placed
// in it, and the order its presses come out in.

#include <gtest/gtest.h>

#include "game/judging_window.hpp"

namespace tallix {
namespace {

using namespace std::chrono_literals;
using std::chrono::microseconds;

const Clock::time_point T0{std::chrono::seconds(100)};

PendingPress made_and_arrived_at(Clock::time_point at) {
    PendingPress press;
    press.pressed = at;
    press.arrived = at;
    return press;
}

TEST(JudgingWindow, LastsTheLongestRoundTripWithinItsBounds) {
    struct Case {
        const char* name;
        std::vector<std::optional<microseconds>> round_trips;
        std::optional<Clock::duration> window;
    };
    for (const Case& c : {
             Case{"no phone", {}, std::nullopt},
             Case{"a fast phone waits the shortest", {microseconds(4ms)}, JUDGING_WINDOW_MIN},
             Case{"the slowest phone decides", {microseconds(40ms), microseconds(70ms)}, 70ms},
             Case{"a phone not measured yet counts at arrival: no wait for it", {microseconds(40ms), std::nullopt}, 40ms},
             Case{"up to 100 ms a phone is judged by its own clock", {microseconds(100ms)}, 100ms},
             Case{"a slow phone counts at arrival, whatever the others", {microseconds(40ms), microseconds(101ms)}, 40ms},
             Case{"only slow phones: no window", {microseconds(900ms)}, std::nullopt},
         }) {
        EXPECT_EQ(judging_window_length(c.round_trips), c.window) << c.name;
    }
}

TEST(JudgingWindow, APressIsPlacedWithinTheWindowBeforeItsArrival) {
    struct Case {
        const char* name;
        Clock::duration made;  // from its arrival
        Clock::duration placed;
        bool capped;
    };
    for (const Case& c : {Case{"inside the window", -20ms, -20ms, false},
                          Case{"before the window", -500ms, -60ms, true},
                          Case{"after its own arrival", 30ms, 0ms, false}}) {
        PendingPress press{{0, 0}, false, T0 + c.made, T0, std::nullopt};
        place_in_window(press, 60ms);
        EXPECT_EQ(press.pressed, T0 + c.placed) << c.name;
        EXPECT_EQ(press.capped, c.capped) << c.name;
    }
}

TEST(JudgingWindow, ClosesWithItsPressesInTheOrderMadeAndCountsTossups) {
    JudgingWindow window;
    EXPECT_FALSE(window.is_open());
    window.open(T0, 60ms);
    EXPECT_EQ(window.closes_at(), T0 + 60ms);
    for (auto [player, made] : {std::pair{6, 5ms}, std::pair{3, 0ms}, std::pair{1, 5ms}}) {
        PendingPress press{{0, 0}, false, T0 + made, T0 + 20ms, std::nullopt};
        press.player = static_cast<std::uint64_t>(player);
        window.hold(press);
    }
    const Judgement first = window.close();
    EXPECT_FALSE(window.is_open());
    EXPECT_TRUE(window.pending().empty());
    std::vector<std::uint64_t> order;
    for (const PendingPress& press : first.presses) order.push_back(press.player);
    EXPECT_EQ(order, (std::vector<std::uint64_t>{3, 1, 6})) << "a tie goes to the lower player number";
    EXPECT_EQ(first.tossup, 1u);

    window.open(T0 + 1s, 60ms);
    window.hold(made_and_arrived_at(T0 + 1s));
    EXPECT_EQ(window.close().tossup, 1u) << "the rebound is the same tossup";
    window.next_tossup();
    window.open(T0 + 2s, 60ms);
    window.hold(made_and_arrived_at(T0 + 2s));
    EXPECT_EQ(window.close().tossup, 2u);
}

TEST(JudgingWindow, TheLogSaysHowEachPressWasPlaced) {
    Judgement judgement{4, 45ms, {}};
    PendingPress phone{{1, 0}, false, T0, T0 + 30ms, event::PhoneClockReading{-12.5, 8.0}, true, 9, true};
    PendingPress unread{{2, 0}, false, T0 + 10ms, T0 + 10ms, std::nullopt, false, 10, true};
    PendingPress handset{{0, 1}, true, T0 + 12ms, T0 + microseconds(12500), std::nullopt, false, 2, false};
    judgement.presses = {phone, unread, handset};
    EXPECT_EQ(judgement_entry(judgement),
              "Tossup 4, a 45 ms window, in the order made:\n"
              "  player 9 pressed: made at +0.0 ms, arrived at +30.0 ms (phone clock -12.5 ms from ours, read over a "
              "8.0 ms round trip; its time lay before the window, so placed at the window's start)\n"
              "  player 10 pressed: made at +10.0 ms, arrived at +10.0 ms (phone clock not read yet: placed at its "
              "arrival)\n"
              "  player 2 withdrew: made at +12.0 ms, arrived at +12.5 ms (read from its unit)\n");
}

}  // namespace
}  // namespace tallix
