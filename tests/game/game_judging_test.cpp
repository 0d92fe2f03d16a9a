// Judging beside phones: while a phone is connected, presses made moments
// apart are taken in the order they were made, a phone's placed by its own
// clock and a unit's by when its report was read, whatever order they
// arrive in; without phones every press counts as it arrives.

#include <gtest/gtest.h>

#include "console/event_loops.hpp"
#include "support/fake_services.hpp"

namespace tallix {
namespace {

using namespace std::chrono_literals;
using testing::GameRig;

const std::string ANN(32, 'a');  // player 5
const std::string BOB(32, 'b');  // player 6

constexpr auto PHONE_ROUND_TRIP = 60ms;  // the window, as measured

struct JudgingRig : GameRig {
    explicit JudgingRig(Mode mode = Mode::Lockout) : GameRig(mode) {
        attach(UnitKind::BuzzSet);  // players 1-4
        game->handle(event::TogglePhones{});
        for (const std::string& token : {ANN, BOB}) {
            game->handle(event::PhoneJoined{token, "", std::nullopt});
            game->handle(event::PhoneStats{token, PHONE_ROUND_TRIP, 0, PHONE_ROUND_TRIP});
        }
        take_lines();
        start = clock->now();
    }
    // A handset's press, read at `read` and reaching the game now.
    void handset(std::uint64_t index, Clock::duration read) {
        game->handle(event::Buzz{0, index, start + read});
    }
    // A phone's tap, made at `made` on our clock (as its clock was read) and
    // reaching the game now.
    void tap(const std::string& token, Clock::duration made) {
        game->handle(event::PhoneTap{token, clock->now(), start + made, event::PhoneClockReading{-1234.5, 8.0}});
    }
    void at(Clock::duration since_start) {
        clock->current = start + since_start;
        tick(*game);
    }
    std::uint64_t winner() const { return game->player_number(game->winner().value()); }
    Clock::time_point start;
};

TEST(Judging, WithoutPhonesEveryPressCountsAsItArrives) {
    GameRig rig;
    rig.attach(UnitKind::BuzzSet);
    rig.take_lines();
    rig.game->handle(event::Buzz{0, 2, rig.clock->now() - 5ms});
    EXPECT_EQ(rig.take_lines(), std::vector<std::string>{">>> PLAYER 3 buzzed in! <<<   (others locked out — SPACE to reset)"});
    EXPECT_FALSE(rig.game->next_deadline()) << "no window, nothing to wake for";
    EXPECT_TRUE(rig.judging_log->entries.empty());
}

TEST(Judging, AnEarlierTapThatArrivesLaterWinsAndALaterOneLoses) {
    struct Case {
        const char* name;
        Clock::duration tap_made;
        std::uint64_t winner;
    };
    for (const Case& c : {Case{"made 10 ms before the handset's press", -10ms, 5},
                          Case{"made 5 ms after it", 5ms, 1}}) {
        JudgingRig rig;
        rig.handset(0, 0ms);
        EXPECT_TRUE(rig.take_lines().empty()) << c.name << ": nobody has the floor while the window is open";
        EXPECT_EQ(rig.game->next_deadline(), rig.start + PHONE_ROUND_TRIP) << c.name;
        rig.at(40ms);  // the tap's message took 50 ms or 35 ms
        rig.tap(ANN, c.tap_made);
        rig.at(59ms);
        EXPECT_FALSE(rig.game->winner()) << c.name;
        rig.at(60ms);
        ASSERT_TRUE(rig.game->winner()) << c.name;
        EXPECT_EQ(rig.winner(), c.winner) << c.name;
        EXPECT_EQ(rig.take_lines().size(), 1u) << c.name << ": one buzz line, the loser's press is locked out";
        EXPECT_FALSE(rig.game->next_deadline()) << c.name;
    }
}

TEST(Judging, AQueueIsLinedUpInTheOrderThePressesWereMade) {
    JudgingRig rig(Mode::Queue);
    rig.handset(2, 0ms);  // player 3
    rig.at(20ms);
    rig.tap(BOB, 3ms);
    rig.at(30ms);
    rig.tap(ANN, -8ms);
    rig.handset(0, 3ms);  // player 1: made at the same moment as Bob's tap
    rig.at(60ms);
    EXPECT_EQ(rig.take_lines(), (std::vector<std::string>{">>> PLAYER 5 is up! <<<   (SPACE = next)",
                                                          "    Player 3 queued at #1.", "    Player 1 queued at #2.",
                                                          "    Player 6 queued at #3."}))
        << "ties go to the lower player number";
    ASSERT_EQ(rig.judging_log->entries.size(), 1u);
    const std::string& entry = rig.judging_log->entries[0];
    EXPECT_EQ(entry.rfind("Tossup 1, a 60 ms window, in the order made:\n", 0), 0u) << entry;
    EXPECT_NE(entry.find("player 5 pressed: made at +0.0 ms, arrived at +38.0 ms (phone clock -1234.5 ms from ours, "
                         "read over a 8.0 ms round trip)"),
              std::string::npos)
        << entry;
    EXPECT_NE(entry.find("player 3 pressed: made at +8.0 ms, arrived at +8.0 ms (read from its unit)"),
              std::string::npos)
        << entry;

    // A press into the line opens another window; one arriving after it closed waits for the next.
    rig.tap(ANN, 0ms);
    EXPECT_TRUE(rig.take_lines().empty()) << "Ann is in the line already: nothing to judge";
    EXPECT_FALSE(rig.game->next_deadline());
}

TEST(Judging, APhoneClaimingAnEarlierTimeGainsAtMostTheWindow) {
    JudgingRig rig(Mode::Queue);
    // The unit's report was read 15 ms before it reached the game.
    rig.at(15ms);
    rig.handset(0, 0ms);
    rig.at(65ms);
    rig.tap(ANN, -1000ms);  // a phone that lies: placed at 65 - 60 = 5 ms
    rig.at(75ms);
    EXPECT_EQ(rig.take_lines(), (std::vector<std::string>{">>> PLAYER 1 is up! <<<   (SPACE = next)",
                                                          "    Player 5 queued at #1."}));
    ASSERT_EQ(rig.judging_log->entries.size(), 1u);
    EXPECT_NE(rig.judging_log->entries[0].find("player 5 pressed: made at +5.0 ms, arrived at +65.0 ms"),
              std::string::npos)
        << rig.judging_log->entries[0];
    EXPECT_NE(rig.judging_log->entries[0].find("placed at the window's start"), std::string::npos);
}

TEST(Judging, TheWindowFollowsThePhonesWithinItsBounds) {
    JudgingRig rig;
    EXPECT_EQ(rig.game->judging_window(), Clock::duration(PHONE_ROUND_TRIP));
    rig.game->handle(event::PhoneStats{ANN, 5ms, 0, 5ms});
    rig.game->handle(event::PhoneStats{BOB, 4ms, 0, 12ms});
    EXPECT_EQ(rig.game->judging_window(), Clock::duration(JUDGING_WINDOW_MIN));
    rig.game->handle(event::PhoneStats{BOB, 4ms, 0, 90ms});
    EXPECT_EQ(rig.game->judging_window(), Clock::duration(90ms));
    rig.game->handle(event::PhoneStats{BOB, 4ms, 0, 900ms});
    EXPECT_EQ(rig.game->judging_window(), Clock::duration(JUDGING_WINDOW_MIN)) << "a slow phone does not widen it";
    rig.game->handle(event::PhoneStats{BOB, 4ms, 0, 12ms});
    rig.game->handle(event::PhoneLeft{BOB});
    EXPECT_EQ(rig.game->judging_window(), Clock::duration(JUDGING_WINDOW_MIN)) << "only connected phones count";
    rig.game->handle(event::CycleMode{});  // Queue
    rig.game->handle(event::CycleMode{});  // Check: every press shows at once
    EXPECT_FALSE(rig.game->judging_window());
    rig.game->handle(event::PhoneLeft{ANN});
    rig.game->handle(event::CycleMode{});
    EXPECT_FALSE(rig.game->judging_window()) << "no phone connected";
}

TEST(Judging, AModeratorKeyTakesThePressesMadeBeforeIt) {
    JudgingRig rig;
    rig.handset(3, 0ms);
    rig.at(10ms);
    rig.game->handle(event::WrongAnswer{});
    EXPECT_EQ(rig.take_lines(), (std::vector<std::string>{
                                    ">>> PLAYER 4 buzzed in! <<<   (others locked out — SPACE to reset)",
                                    "--- Wrong: Player 4 out for this tossup — the rest may buzz."}));
    EXPECT_FALSE(rig.game->next_deadline());
    // The rebound is the same tossup in the log; Space starts the next.
    rig.tap(ANN, 20ms);
    rig.at(100ms);
    rig.game->handle(event::Reset{});
    rig.at(200ms);
    rig.handset(0, 200ms);
    rig.at(300ms);
    ASSERT_EQ(rig.judging_log->entries.size(), 3u);
    EXPECT_EQ(rig.judging_log->entries[1].rfind("Tossup 1,", 0), 0u);
    EXPECT_EQ(rig.judging_log->entries[2].rfind("Tossup 2,", 0), 0u);
}

// Faults of the window: presses of a window that should have closed are
// taken first; a unit's press keeps its read time however late the game
// took it; a slow phone counts at arrival and is said to.
TEST(Judging, AWindowWhoseLastPhoneLeftIsJudgedBeforeTheNextPress) {
    JudgingRig rig;
    rig.at(40ms);
    rig.tap(ANN, -20ms);  // made 20 ms before the handset's press below was read
    rig.game->handle(event::PhoneLeft{ANN});
    rig.game->handle(event::PhoneLeft{BOB});
    EXPECT_FALSE(rig.game->judging_window());
    rig.handset(0, 0ms);
    EXPECT_EQ(rig.winner(), 5u) << "the tap was made first";
    EXPECT_FALSE(rig.game->next_deadline());
}

TEST(Judging, AUnitsPressKeepsItsReadTimeWhenTheGameTookItLate) {
    JudgingRig rig;
    rig.at(150ms);
    rig.tap(ANN, 100ms);  // opens the window until 210 ms
    rig.at(200ms);
    rig.handset(0, 0ms);  // read at 0 ms; the game was busy until now
    rig.at(210ms);
    EXPECT_EQ(rig.winner(), 1u);
    ASSERT_EQ(rig.judging_log->entries.size(), 1u);
    EXPECT_NE(rig.judging_log->entries[0].find("player 1 pressed: made at +0.0 ms, arrived at +200.0 ms (read from its unit)"),
              std::string::npos)
        << rig.judging_log->entries[0];
}

TEST(Judging, ASlowPhoneCountsAtArrivalAndTheLogSaysSo) {
    JudgingRig rig;
    rig.game->handle(event::PhoneStats{BOB, 250ms, 0, 250ms});
    EXPECT_EQ(rig.game->judging_window(), Clock::duration(PHONE_ROUND_TRIP)) << "Ann's round trip alone";
    rig.handset(2, 0ms);
    rig.at(40ms);
    rig.tap(BOB, -30ms);  // its clock says before the handset; it is not believed
    rig.at(60ms);
    EXPECT_EQ(rig.winner(), 3u);
    ASSERT_EQ(rig.judging_log->entries.size(), 1u);
    EXPECT_NE(rig.judging_log->entries[0].find("player 6 pressed: made at +40.0 ms, arrived at +40.0 ms (its round trip "
                                               "of 250.0 ms is over 100 ms: its own time set aside, placed at its arrival)"),
              std::string::npos)
        << rig.judging_log->entries[0];
    EXPECT_EQ(rig.game->phone_seats()[1].at_window_start, 0u);
}

TEST(Judging, TapsPlacedAtTheWindowsStartAreCountedPerPhone) {
    JudgingRig rig;
    rig.handset(0, 0ms);
    rig.at(50ms);
    rig.tap(ANN, -500ms);
    rig.at(60ms);
    EXPECT_EQ(rig.game->phone_seats()[0].at_window_start, 1u);
    EXPECT_EQ(rig.game->phone_seats()[1].at_window_start, 0u);
}

}  // namespace
}  // namespace tallix
