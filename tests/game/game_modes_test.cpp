// The three modes, driven by events, checked line by line against what the
// moderator sees, hears (chimes) and what is spoken.

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <sstream>
#include <thread>

#include "support/fake_services.hpp"

namespace tallix {
namespace {

using testing::GameRig;

struct Scenario {
    const char* name;
    Mode mode;
    // Space-separated steps: "b<unit>.<index>" buzz, "w<unit>.<index>" withdraw,
    // "r" reset, "m" mode change, "a" announce toggle.
    const char* steps;
    std::vector<std::string> lines;
    std::vector<std::string> spoken;
    // Which chime played, in order: "u<slot>" unit chime, "q" queue chime.
    std::vector<std::string> chimes;
};

void run_steps(GameRig& rig, const std::string& steps) {
    std::istringstream words(steps);
    std::string word;
    while (words >> word) {
        const char op = word[0];
        std::uint64_t unit = 0, index = 0;
        if (op == 'b' || op == 'w') std::sscanf(word.c_str() + 1, "%" SCNu64 ".%" SCNu64, &unit, &index);
        switch (op) {
            case 'b': rig.game->handle(event::Buzz{unit, index}); break;
            case 'w': rig.game->handle(event::Withdraw{unit, index}); break;
            case 'r': rig.game->handle(event::Reset{}); break;
            case 'm': rig.game->handle(event::CycleMode{}); break;
            case 'a': rig.game->handle(event::ToggleAnnounce{}); break;
            default: FAIL() << "bad step " << word;
        }
    }
}

std::vector<std::string> chime_names(const GameRig& rig) {
    std::vector<std::string> names;
    for (const auto& played : *rig.played) {
        std::string name = "?";
        for (std::size_t slot = 0; slot < rig.game->chimes().size(); ++slot) {
            if (played == rig.game->chimes()[slot]) name = "u" + std::to_string(slot);
        }
        if (played->size() == 11025) name = "q";
        names.push_back(name);
    }
    return names;
}

void PrintTo(const Scenario& c, std::ostream* os) { *os << c.name; }

class ModeScenario : public ::testing::TestWithParam<Scenario> {};

TEST_P(ModeScenario, PrintsPlaysAndSpeaks) {
    const Scenario& scenario = GetParam();
    GameRig rig(scenario.mode);
    rig.attach(UnitKind::BuzzSet);        // players 1-4
    rig.attach(UnitKind::ArcadeEncoder);  // players 5-16
    rig.take_lines();

    run_steps(rig, scenario.steps);

    EXPECT_EQ(rig.take_lines(), scenario.lines);
    EXPECT_EQ(rig.speech->spoken, scenario.spoken);
    EXPECT_EQ(chime_names(rig), scenario.chimes);
}

const Scenario SCENARIOS[] = {
    {"LockoutFirstBuzzWinsOthersIgnored", Mode::Lockout, "b0.1 b1.0 b0.1",
     {">>> PLAYER 2 buzzed in! <<<   (others locked out — SPACE to reset)"},
     {"2 Player"}, {"u0"}},
    {"LockoutResetClearsWinnerOnce", Mode::Lockout, "r b1.3 r r b1.0",
     {">>> PLAYER 8 buzzed in! <<<   (others locked out — SPACE to reset)",
      "READY — waiting for a buzz...",
      ">>> PLAYER 5 buzzed in! <<<   (others locked out — SPACE to reset)"},
     {"8 Player", "5 Player"}, {"u1", "u1"}},
    {"LockoutIgnoresWithdraw", Mode::Lockout, "w0.0", {}, {}, {}},
    {"QueueLinesUpWithoutDuplicates", Mode::Queue, "b0.0 b1.11 b0.0 b0.3",
     {">>> PLAYER 1 is up! <<<   (SPACE = next)", "    Player 16 queued at #1.",
      "    Player 4 queued at #2."},
     {"1 Player"}, {"u0", "q", "q"}},
    {"QueueResetAdvancesThenReady", Mode::Queue, "r b0.0 b1.0 r r r",
     {">>> PLAYER 1 is up! <<<   (SPACE = next)", "    Player 5 queued at #1.",
      ">>> PLAYER 5 is up! <<<   (0 waiting)", "READY — waiting for a buzz..."},
     {"1 Player", "5 Player"}, {"u0", "q", "u1"}},
    {"QueueWithdrawHeadAnnouncesNext", Mode::Queue, "b0.0 b0.1 b0.2 w0.0",
     {">>> PLAYER 1 is up! <<<   (SPACE = next)", "    Player 2 queued at #1.",
      "    Player 3 queued at #2.", "    Player 1 withdrew their buzz.",
      ">>> PLAYER 2 is up! <<<   (1 waiting)"},
     {"1 Player", "2 Player"}, {"u0", "q", "q", "u0"}},
    {"QueueWithdrawBehindHeadOnlyReports", Mode::Queue, "b0.0 b0.1 w0.1 w0.1 w0.3",
     {">>> PLAYER 1 is up! <<<   (SPACE = next)", "    Player 2 queued at #1.",
      "    Player 2 withdrew their buzz."},
     {"1 Player"}, {"u0", "q"}},
    {"QueueWithdrawLastLeavesReady", Mode::Queue, "b0.2 w0.2",
     {">>> PLAYER 3 is up! <<<   (SPACE = next)", "    Player 3 withdrew their buzz.",
      "READY — waiting for a buzz..."},
     {"3 Player"}, {"u0"}},
    {"CheckReportsEveryPress", Mode::Check, "b1.2 b1.2 b1.2 w1.2 r",
     {"    Buzzer check — PLAYER 7", "    Buzzer check — PLAYER 7", "    Buzzer check — PLAYER 7"},
     {"7 Player", "7 Player", "7 Player"}, {"u1", "u1", "u1"}},
    {"ModeChangesCycleAndClear", Mode::Lockout, "b0.0 m b0.0 m m",
     {">>> PLAYER 1 buzzed in! <<<   (others locked out — SPACE to reset)",
      "Mode: QUEUE (buzzes line up; reset advances) — READY.",
      ">>> PLAYER 1 is up! <<<   (SPACE = next)",
      "Mode: CHECK (press buttons to hear their number) — READY.",
      "Mode: LOCKOUT (first buzz wins) — READY."},
     {"1 Player", "1 Player"}, {"u0", "u0"}},
    {"AnnounceToggleSilencesSpeechOnly", Mode::Lockout, "a b0.0 r a b0.1",
     {"Announce player number: OFF",
      ">>> PLAYER 1 buzzed in! <<<   (others locked out — SPACE to reset)",
      "READY — waiting for a buzz...", "Announce player number: ON",
      ">>> PLAYER 2 buzzed in! <<<   (others locked out — SPACE to reset)"},
     {"2 Player"}, {"u0", "u0"}},
};

INSTANTIATE_TEST_SUITE_P(Modes, ModeScenario, ::testing::ValuesIn(SCENARIOS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GameState, ModeChangeEmptiesEveryMode) {
    GameRig rig(Mode::Queue);
    rig.attach(UnitKind::BuzzSet);
    run_steps(rig, "b0.0 b0.1");
    ASSERT_EQ(rig.game->queue().size(), 2u);
    run_steps(rig, "m b0.2");
    EXPECT_TRUE(rig.game->queue().empty());
    ASSERT_TRUE(rig.game->last_check());
    EXPECT_EQ(rig.game->last_check()->index, 2u);
    run_steps(rig, "r");
    EXPECT_FALSE(rig.game->last_check());
    EXPECT_EQ(rig.game->mode(), Mode::Check);
}

TEST(GameState, PlaysNothingWithoutAudio) {
    GameRig rig(Mode::Lockout, /*with_audio=*/false);
    rig.attach(UnitKind::BuzzSet);
    rig.take_lines();
    run_steps(rig, "b0.0");
    EXPECT_EQ(rig.take_lines().size(), 1u);
    EXPECT_EQ(rig.speech->spoken.size(), 1u);
}

// Stands in for the readers of `slots`: takes each one's commands until its
// final one, which it confirms as a reader does once the write has returned.
std::vector<std::vector<LampCommand>> confirm_final_writes(GameRig& rig, std::vector<std::size_t> slots) {
    std::vector<std::vector<LampCommand>> taken(slots.size());
    for (std::size_t i = 0; i < slots.size(); ++i) {
        auto& receiver = rig.readers->started[slots[i]].lamps;
        for (;;) {
            Received<LampCommand> received = receiver.recv_timeout(std::chrono::seconds(10));
            if (!received.value) break;
            taken[i].push_back(*received.value);
            if (received.value->written) {
                received.value->written->count_down();
                break;
            }
        }
    }
    return taken;
}

TEST(GameState, ShutdownDarkensConnectedUnitsWaitsForTheirWritesAndSaysGoodbye) {
    GameRig rig(Mode::Lockout);
    const auto kept = rig.attach(UnitKind::BuzzSet);
    const auto arcade = rig.attach(UnitKind::ArcadeEncoder);
    const auto gone = rig.attach(UnitKind::BuzzSet);
    rig.detach(gone);
    run_steps(rig, "b0.1");
    rig.game->tick_leds();
    rig.take_lamps(kept);
    rig.take_lines();

    std::vector<std::vector<LampCommand>> confirmed;
    std::thread readers([&] { confirmed = confirm_final_writes(rig, {kept, arcade}); });
    rig.game->shutdown();
    readers.join();

    for (const auto& commands : confirmed) {
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(commands[0].lamps, ALL_DARK);
    }
    EXPECT_TRUE(rig.take_lamps(gone).empty());
    EXPECT_EQ(rig.take_lines(), std::vector<std::string>{"Goodbye!"});
}

// A reader stuck in a write never confirms: the quit goes on without it.
TEST(GameState, ShutdownDoesNotWaitForeverForAUnitThatNeverConfirms) {
    GameRig rig(Mode::Lockout);
    const auto stuck = rig.attach(UnitKind::BuzzSet);
    rig.take_lines();
    rig.game->shutdown();
    EXPECT_EQ(rig.take_lines(), std::vector<std::string>{"Goodbye!"});
    const auto commands = rig.take_lamp_commands(stuck);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_TRUE(commands[0].written);
}

TEST(GameState, BuzzFromAnUnknownSlotIsIgnored) {
    GameRig rig(Mode::Lockout);
    run_steps(rig, "b3.0 w3.0");
    EXPECT_TRUE(rig.take_lines().empty());
    EXPECT_FALSE(rig.game->winner());
}

}  // namespace
}  // namespace tallix
