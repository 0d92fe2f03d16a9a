#include <gtest/gtest.h>

#include "console/window/view/view_model.hpp"
#include "support/fake_services.hpp"

namespace tallix {
namespace {

using testing::GameRig;

// A Buzz! set (players 1-4) then an arcade encoder (players 5-16).
struct TwoUnits : GameRig {
    explicit TwoUnits(Mode mode) : GameRig(mode) {
        buzz = attach(UnitKind::BuzzSet);
        arcade = attach(UnitKind::ArcadeEncoder);
    }
    // Presses the button of `player`.
    void buzz_player(std::uint64_t player) {
        if (player <= 4) {
            game->handle(event::Buzz{buzz, player - 1});
        } else {
            game->handle(event::Buzz{arcade, player - 5});
        }
    }
    std::size_t buzz = 0;
    std::size_t arcade = 0;
};

TEST(BannerView, ShowsWhoHasTheFloorInEveryModeAndState) {
    struct Case {
        const char* name;
        Mode mode;
        std::vector<std::uint64_t> presses;
        BannerView expected;
    };
    const Case cases[] = {
        {"lockout, nobody", Mode::Lockout, {}, {"READY", READY_COLOR, "waiting for a buzz"}},
        {"lockout, player 9 first", Mode::Lockout, {9, 2}, {"PLAYER 9", {229, 57, 53, 255}, "others locked out"}},
        {"queue, empty", Mode::Queue, {}, {"READY", READY_COLOR, "queue empty"}},
        {"queue, one entry", Mode::Queue, {6}, {"PLAYER 6", {0, 172, 193, 255}, "0 waiting"}},
        {"queue, three entries", Mode::Queue, {2, 11, 4}, {"PLAYER 2", {30, 136, 229, 255}, "2 waiting"}},
        {"check, nobody", Mode::Check, {}, {"CHECK", READY_COLOR, "press each buzzer to hear its number"}},
        {"check, player 4 last", Mode::Check, {1, 4}, {"PLAYER 4", {251, 140, 0, 255}, "buzzer check"}},
    };
    for (const Case& c : cases) {
        TwoUnits rig(c.mode);
        for (std::uint64_t player : c.presses) rig.buzz_player(player);
        EXPECT_EQ(banner_view(*rig.game), c.expected) << c.name;
    }
}

TEST(BannerView, ResetReturnsToTheIdleBanner) {
    struct Case {
        Mode mode;
        std::vector<std::uint64_t> presses;
        const char* title_after_reset;
    };
    const Case cases[] = {
        {Mode::Lockout, {9}, "READY"},
        {Mode::Queue, {3}, "READY"},
        {Mode::Queue, {3, 7}, "PLAYER 7"},
        {Mode::Check, {4}, "CHECK"},
    };
    for (const Case& c : cases) {
        TwoUnits rig(c.mode);
        for (std::uint64_t player : c.presses) rig.buzz_player(player);
        rig.game->on_reset();
        EXPECT_EQ(banner_view(*rig.game).title, c.title_after_reset);
    }
}

TEST(WaitingRows, ListThePlayersBehindTheHeadWithTwoSpaces) {
    TwoUnits rig(Mode::Queue);
    for (std::uint64_t player : {2, 11, 4}) rig.buzz_player(player);
    const auto rows = waiting_rows(*rig.game, 0);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].label, "1.  Player 11");
    EXPECT_EQ(rows[0].colour, player_color(11));
    EXPECT_EQ(rows[1].label, "2.  Player 4");
    EXPECT_EQ(rows[1].colour, player_color(4));
}

TEST(WaitingRows, NoneOutsideQueueModeOrWithOneEntry) {
    struct Case {
        Mode mode;
        std::vector<std::uint64_t> presses;
    };
    const Case cases[] = {
        {Mode::Queue, {}},
        {Mode::Queue, {5}},
        {Mode::Lockout, {1, 2, 3}},
        {Mode::Check, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        TwoUnits rig(c.mode);
        for (std::uint64_t player : c.presses) rig.buzz_player(player);
        EXPECT_TRUE(waiting_rows(*rig.game, 0).empty());
    }
}

TEST(WaitingRows, BlinkInStepWithTheLampAtTheirPlace) {
    TwoUnits rig(Mode::Queue);
    for (std::uint64_t player : {1, 2, 3}) rig.buzz_player(player);
    // Row 1: lit 0-300 of every 1400 ms. Row 2: lit 0-300 and 600-900 of every 2000 ms.
    struct Case {
        std::uint64_t t_ms;
        bool row1;
        bool row2;
    };
    const Case cases[] = {
        {0, true, true},       {299, true, true},     {300, false, false},   {599, false, false},
        {600, false, true},    {899, false, true},    {900, false, false},   {1399, false, false},
        {1400, true, false},   {1699, true, false},   {1700, false, false},  {2000, false, true},
        {2299, false, true},   {2300, false, false},  {2600, false, true},   {2800, true, true},
        {14000, true, true},   {14300, false, false},
    };
    for (const Case& c : cases) {
        const auto rows = waiting_rows(*rig.game, c.t_ms);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].lit, c.row1) << "row 1 at " << c.t_ms << " ms";
        EXPECT_EQ(rows[1].lit, c.row2) << "row 2 at " << c.t_ms << " ms";
    }
}

TEST(ButtonLabels, FollowTheMode) {
    struct Case {
        Mode mode;
        std::string_view reset;
        std::string_view mode_label;
    };
    const Case cases[] = {
        {Mode::Lockout, "Reset  (Space)", "Mode: Lockout  (M)"},
        {Mode::Queue, "Next  (Space)", "Mode: Queue  (M)"},
        {Mode::Check, "Clear  (Space)", "Mode: Check  (M)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reset_button_label(c.mode), c.reset);
        EXPECT_EQ(mode_button_label(c.mode), c.mode_label);
    }
}

TEST(ControllersLine, CountsConnectedUnitsAndTheHighestPlayerHandedOut) {
    GameRig rig;
    EXPECT_EQ(controllers_line(*rig.game), "No controllers detected — plug in a receiver or encoder.");

    const std::size_t buzz = rig.attach(UnitKind::BuzzSet);
    EXPECT_EQ(controllers_line(*rig.game), "1 Buzz connected — players 1-4");
    const std::size_t arcade = rig.attach(UnitKind::ArcadeEncoder);
    EXPECT_EQ(controllers_line(*rig.game), "1 Buzz + 1 arcade connected — players 1-16");

    rig.detach(arcade);
    EXPECT_EQ(controllers_line(*rig.game), "1 Buzz connected — players 1-16");
    rig.detach(buzz);
    EXPECT_EQ(controllers_line(*rig.game), "No controllers detected — plug in a receiver or encoder.");

    rig.attach(UnitKind::ArcadeEncoder);
    EXPECT_EQ(controllers_line(*rig.game), "1 arcade connected — players 1-16");
    rig.attach(UnitKind::BuzzSet);
    rig.attach(UnitKind::BuzzSet);
    EXPECT_EQ(controllers_line(*rig.game), "2 Buzz + 1 arcade connected — players 1-20");
}

TEST(SpeechLine, ShownOnceSpeechHasFailed) {
    GameRig rig;
    EXPECT_EQ(speech_line(*rig.game), "");
    rig.game->handle(event::SpeechUnavailable{"no say, spd-say or espeak-ng found"});
    EXPECT_EQ(speech_line(*rig.game), "Speech unavailable");
}

TEST(RefusedUnitsLine, ShownWhileAnyUnitIsRefused) {
    GameRig rig;
    EXPECT_EQ(refused_units_line(*rig.game), "");
    rig.game->handle(event::Refused{UnitKind::BuzzSet, "/dev/hidraw1", "permission denied"});
    EXPECT_EQ(refused_units_line(*rig.game), "1 unit found but not accessible — see man tallix");
    rig.game->handle(event::Refused{UnitKind::ArcadeEncoder, "/dev/hidraw2", "permission denied"});
    EXPECT_EQ(refused_units_line(*rig.game), "2 units found but not accessible — see man tallix");
    rig.attach(UnitKind::BuzzSet, "/dev/hidraw1");
    rig.game->handle(event::RefusedGone{"/dev/hidraw2"});
    EXPECT_EQ(refused_units_line(*rig.game), "");
}

}  // namespace
}  // namespace tallix
