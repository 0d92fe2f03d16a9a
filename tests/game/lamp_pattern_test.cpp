#include "game/lamp_pattern.hpp"

#include <gtest/gtest.h>

#include "support/fake_services.hpp"

namespace tallix {
namespace {

using namespace std::chrono_literals;
using testing::GameRig;

struct BlinkCase {
    std::size_t place;
    std::uint64_t t_ms;
    bool lit;
};

TEST(BlinkRule, PlaceKBlinksKTimesThenPauses) {
    const BlinkCase cases[] = {
        {1, 0, true},     {1, 299, true},   {1, 300, false},  {1, 599, false},  {1, 600, false},
        {1, 1399, false}, {1, 1400, true},  {2, 0, true},     {2, 300, false},  {2, 600, true},
        {2, 899, true},   {2, 900, false},  {2, 1200, false}, {2, 1999, false}, {2, 2000, true},
        {3, 1200, true},  {3, 1499, true},  {3, 1500, false}, {3, 1800, false}, {3, 2600, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(blink_lit(c.place, c.t_ms), c.lit) << "place " << c.place << " at " << c.t_ms << " ms";
    }
}

TEST(WantedLamps, FollowTheModeAndTheUnit) {
    const std::vector<Seat> queue{{0, 0}, {0, 1}, {1, 2}, {0, 3}};
    const std::optional<Seat> winner = Seat{1, 2};
    EXPECT_EQ(wanted_lamps(Mode::Lockout, winner, {}, 1, 0), (LampState{false, false, true, false}));
    EXPECT_EQ(wanted_lamps(Mode::Lockout, winner, {}, 0, 0), ALL_DARK);
    EXPECT_EQ(wanted_lamps(Mode::Lockout, std::nullopt, {}, 1, 0), ALL_DARK);
    // At 0 ms every place is in its first pulse; at 400 ms only the head is lit.
    EXPECT_EQ(wanted_lamps(Mode::Queue, std::nullopt, queue, 0, 0), (LampState{true, true, false, true}));
    EXPECT_EQ(wanted_lamps(Mode::Queue, std::nullopt, queue, 0, 400), (LampState{true, false, false, false}));
    // Place 3 (unit 0, lamp 4) is in its third pulse at 1300 ms; place 1 is dark.
    EXPECT_EQ(wanted_lamps(Mode::Queue, std::nullopt, queue, 0, 1300), (LampState{true, false, false, true}));
    EXPECT_EQ(wanted_lamps(Mode::Check, winner, queue, 0, 0), ALL_DARK);
}

TEST(TickLeds, SendsOnlyChangesAndOnlyToConnectedBuzzUnits) {
    GameRig rig(Mode::Lockout);
    rig.attach(UnitKind::BuzzSet);
    rig.attach(UnitKind::BuzzSet);
    rig.game->tick_leds();
    EXPECT_TRUE(rig.take_lamps(0).empty());
    EXPECT_TRUE(rig.take_lamps(1).empty());

    rig.game->handle(event::Buzz{1, 2});
    rig.game->tick_leds();
    rig.game->tick_leds();
    EXPECT_TRUE(rig.take_lamps(0).empty());
    EXPECT_EQ(rig.take_lamps(1), (std::vector<LampState>{{false, false, true, false}}));

    rig.game->handle(event::Reset{});
    rig.game->tick_leds();
    EXPECT_EQ(rig.take_lamps(1), std::vector<LampState>{ALL_DARK});
}

TEST(TickLeds, QueueBlinksByPlaceCountingArcadeSeats) {
    GameRig rig(Mode::Queue);
    rig.attach(UnitKind::BuzzSet);
    rig.attach(UnitKind::ArcadeEncoder);
    rig.game->handle(event::Buzz{0, 0});  // head
    rig.game->handle(event::Buzz{1, 5});  // place 1, no lamp
    rig.game->handle(event::Buzz{0, 3});  // place 2: two pulses per 2 s

    // Sample every 100 ms over one 2 s period starting at a period boundary.
    rig.clock->advance(2000ms - std::chrono::milliseconds(rig.game->blink_ms() % 2000));
    std::vector<LampState> seen;
    for (int step = 0; step < 20; ++step) {
        rig.game->tick_leds();
        for (const auto& lamps : rig.take_lamps(0)) seen.push_back(lamps);
        rig.clock->advance(100ms);
    }
    const LampState head_only{true, false, false, false};
    const LampState both{true, false, false, true};
    EXPECT_EQ(seen, (std::vector<LampState>{both, head_only, both, head_only}));
    EXPECT_TRUE(rig.take_lamps(1).empty());

    // The reset moves place 2 up to the head: steady, no more blinking.
    rig.game->handle(event::Reset{});
    rig.game->handle(event::Reset{});
    for (int step = 0; step < 20; ++step) {
        rig.game->tick_leds();
        for (const auto& lamps : rig.take_lamps(0)) seen.push_back(lamps);
        rig.clock->advance(100ms);
    }
    EXPECT_EQ(seen.back(), (LampState{false, false, false, true}));
}

TEST(TickLeds, CheckModeDarkensAtTheFirstTick) {
    GameRig rig(Mode::Queue);
    rig.attach(UnitKind::BuzzSet);
    rig.game->handle(event::Buzz{0, 1});
    rig.game->tick_leds();
    rig.take_lamps(0);
    rig.game->handle(event::CycleMode{});
    rig.game->handle(event::Buzz{0, 1});
    rig.game->tick_leds();
    EXPECT_EQ(rig.take_lamps(0), std::vector<LampState>{ALL_DARK});
}

}  // namespace
}  // namespace tallix
