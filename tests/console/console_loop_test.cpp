#include "console/event_loops.hpp"
#include "console/terminal/terminal_console.hpp"

#include <gtest/gtest.h>

#include "support/fake_services.hpp"

namespace tallix {
namespace {

using testing::GameRig;

TEST(ConsoleLoop, HandlesEventsUntilQuitAndLeavesTheRestQueued) {
    GameRig rig(Mode::Lockout);
    rig.attach(UnitKind::BuzzSet);
    rig.take_lines();
    auto sender = rig.receiver.make_sender();
    sender.send(event::Buzz{0, 1});
    sender.send(event::CycleMode{});
    sender.send(event::Quit{});
    sender.send(event::CycleMode{});

    run_console_loop(*rig.game, rig.receiver);

    EXPECT_EQ(rig.take_lines(), (std::vector<std::string>{
                                    ">>> PLAYER 2 buzzed in! <<<   (others locked out — SPACE to reset)",
                                    "Mode: QUEUE (buzzes line up; reset advances) — READY.",
                                }));
    // The winner's lamp was sent by the tick after the buzz, before the mode change.
    EXPECT_EQ(rig.take_lamps(0), (std::vector<LampState>{{false, true, false, false}, ALL_DARK}));
    EXPECT_TRUE(rig.receiver.try_recv().value);
}

TEST(ConsoleLoop, EndsWhenEverySenderIsGone) {
    auto [sender, receiver] = make_channel<AppEvent>();
    GameRig rig;
    Receiver<AppEvent> only_receiver = std::move(receiver);
    { auto gone = std::move(sender); }
    // The rig's game holds a sender of its own queue, not of this one.
    run_console_loop(*rig.game, only_receiver);
    EXPECT_TRUE(only_receiver.try_recv().disconnected);
    EXPECT_TRUE(rig.take_lines().empty());
}

TEST(ConsoleLoop, TicksOnlyWhileALampBlinks) {
    GameRig rig(Mode::Queue);
    rig.attach(UnitKind::BuzzSet);
    EXPECT_EQ(console_wait(*rig.game), CONSOLE_IDLE_WAIT);
    rig.game->handle(event::Buzz{0, 0});
    // The head of the queue is lit steadily.
    EXPECT_EQ(console_wait(*rig.game), CONSOLE_IDLE_WAIT);
    rig.game->handle(event::Buzz{0, 1});
    // The second in line blinks once, then pauses.
    EXPECT_EQ(console_wait(*rig.game), CONSOLE_TICK);
    rig.game->on_toggle();
    EXPECT_EQ(console_wait(*rig.game), CONSOLE_IDLE_WAIT);
}

TEST(Banner, FourteenLinesWithTheStartMode) {
    const auto lockout = banner_lines(Mode::Lockout);
    ASSERT_EQ(lockout.size(), 14u);
    EXPECT_EQ(lockout[0], "");
    EXPECT_EQ(lockout[1], "=== TALLIX — quizbowl buzzer ===");
    EXPECT_EQ(lockout[6], "Teams: X = wrong answer (that team sits out this tossup), G = next team layout.");
    EXPECT_EQ(lockout[7], "Timers: T = time to buzz, B = bonus, L = computation tossup (where the rules have one).");
    EXPECT_EQ(lockout[8], "Phones: P = phones on/off (players join from a browser on this network), F = forget phones "
                          "that left.");
    EXPECT_EQ(lockout[9], "Match: N = new, C = correct, W = power, 0-3 = bonus parts, I = interruption, U = undo, E = end.");
    EXPECT_EQ(lockout[12], "Mode: LOCKOUT (first buzz wins)");
    EXPECT_EQ(lockout[13], "READY — waiting for a buzz...");
    EXPECT_EQ(banner_lines(Mode::Queue)[12], "Mode: QUEUE (buzzes line up; reset advances)");
}

}  // namespace
}  // namespace tallix
