// Units joining and leaving the game: slots, player numbers, chimes, lines.

#include <gtest/gtest.h>

#include "support/fake_services.hpp"

namespace tallix {
namespace {

using testing::GameRig;

TEST(GameUnits, NewSlotsStackPlayerRangesAndRenderOneChimeEach) {
    GameRig rig;
    rig.attach(UnitKind::BuzzSet);
    rig.attach(UnitKind::BuzzSet);
    rig.attach(UnitKind::ArcadeEncoder);
    EXPECT_EQ(rig.take_lines(), (std::vector<std::string>{
                                    "[+] Buzz unit connected — players 1-4 ready.",
                                    "[+] Buzz unit connected — players 5-8 ready.",
                                    "[+] Arcade encoder connected — players 9-20 ready.",
                                }));
    ASSERT_EQ(rig.game->units().size(), 3u);
    EXPECT_EQ(rig.game->lamps_sent().size(), 3u);
    ASSERT_EQ(rig.game->chimes().size(), 3u);
    EXPECT_EQ(rig.game->chimes()[0]->size(), 48510u);
    EXPECT_NE(*rig.game->chimes()[0], *rig.game->chimes()[1]);
    EXPECT_EQ(rig.game->player_number({2, 11}), 20u);
    EXPECT_EQ(rig.game->highest_player(), 20u);
}

TEST(GameUnits, ReaderGetsItsSlotKindPathAndAQueueToTheGame) {
    GameRig rig;
    rig.attach(UnitKind::BuzzSet, "/dev/hidraw7");
    const auto slot = rig.attach(UnitKind::ArcadeEncoder, "/dev/hidraw9");
    ASSERT_EQ(rig.readers->started.size(), 2u);
    UnitReaderArgs& reader = rig.readers->started[1];
    EXPECT_EQ(slot, 1u);
    EXPECT_EQ(reader.kind, UnitKind::ArcadeEncoder);
    EXPECT_EQ(reader.path, "/dev/hidraw9");
    ASSERT_TRUE(reader.events.send(event::Buzz{1, 0}));
    EXPECT_TRUE(rig.receiver.try_recv().value);
}

TEST(GameUnits, DetachReportsRangeReleasesPathAndKeepsSeats) {
    GameRig rig(Mode::Queue);
    rig.attach(UnitKind::BuzzSet, "/dev/hidraw0");
    rig.attach(UnitKind::BuzzSet, "/dev/hidraw1");
    rig.game->handle(event::Buzz{1, 0});
    rig.take_lines();

    rig.game->handle(event::Detached{1, "/dev/hidraw1"});

    EXPECT_EQ(rig.take_lines(), std::vector<std::string>{
                                    "[-] Controller disconnected (players 5-8). Replug to restore them."});
    EXPECT_FALSE(rig.game->units()[1].connected);
    EXPECT_FALSE(rig.open_paths->contains("/dev/hidraw1"));
    EXPECT_TRUE(rig.open_paths->contains("/dev/hidraw0"));
    EXPECT_EQ(rig.game->queue().size(), 1u);
}

TEST(GameUnits, ReturningUnitTakesLowestFreeSlotOfItsKind) {
    GameRig rig;
    rig.attach(UnitKind::BuzzSet);  // slot 0, players 1-4
    rig.attach(UnitKind::BuzzSet);  // slot 1, players 5-8
    rig.detach(0);
    rig.detach(1);
    // An arcade encoder cannot take a Buzz! slot: it gets new numbers.
    EXPECT_EQ(rig.attach(UnitKind::ArcadeEncoder), 2u);
    const auto chime_before = rig.game->chimes()[0];
    rig.take_lines();

    EXPECT_EQ(rig.attach(UnitKind::BuzzSet), 0u);
    EXPECT_EQ(rig.take_lines(), std::vector<std::string>{"[+] Buzz unit connected — players 1-4 ready."});
    EXPECT_EQ(rig.game->chimes().size(), 3u);
    EXPECT_EQ(rig.game->chimes()[0], chime_before);
    EXPECT_EQ(rig.attach(UnitKind::BuzzSet), 1u);
    EXPECT_EQ(rig.attach(UnitKind::BuzzSet), 3u);
    EXPECT_EQ(rig.game->player_number({3, 0}), 21u);
}

TEST(GameUnits, FifthSlotSharesTheFirstSlotsChime) {
    GameRig rig;
    for (int i = 0; i < 5; ++i) rig.attach(UnitKind::BuzzSet);
    EXPECT_EQ(*rig.game->chimes()[4], *rig.game->chimes()[0]);
    EXPECT_NE(*rig.game->chimes()[3], *rig.game->chimes()[0]);
}

TEST(GameUnits, ReattachResetsLampsSoTheNextTickResends) {
    GameRig rig(Mode::Lockout);
    rig.attach(UnitKind::BuzzSet);
    rig.game->handle(event::Buzz{0, 2});
    rig.game->tick_leds();
    EXPECT_EQ(rig.take_lamps(0), (std::vector<LampState>{{false, false, true, false}}));
    rig.detach(0);
    rig.attach(UnitKind::BuzzSet);
    EXPECT_EQ(rig.game->lamps_sent()[0], ALL_DARK);
    rig.game->tick_leds();
    EXPECT_EQ(rig.take_lamps(0), (std::vector<LampState>{{false, false, true, false}}));
}

// Speech that cannot be produced is said once a run, with the reason, and
// the game goes on as if the numbers had been spoken.
TEST(GameUnits, SpeechUnavailableIsSaidOnceAndPlayGoesOn) {
    GameRig rig(Mode::Check);
    rig.attach(UnitKind::BuzzSet);
    EXPECT_FALSE(rig.game->speech_unavailable());
    rig.game->handle(event::SpeechUnavailable{"no say, spd-say or espeak-ng found"});
    rig.game->handle(event::SpeechUnavailable{"no say, spd-say or espeak-ng found"});
    rig.game->handle(event::Buzz{0, 2});
    EXPECT_TRUE(rig.game->speech_unavailable());
    EXPECT_EQ(rig.take_lines(),
              (std::vector<std::string>{
                  "[+] Buzz unit connected — players 1-4 ready.",
                  "Speech unavailable (no say, spd-say or espeak-ng found); player numbers will not be spoken.",
                  "    Buzzer check — PLAYER 3",
              }));
}

// A unit the system refuses to open is reported once, with the system's
// reason; it stays on the list until it opens or leaves.
TEST(GameUnits, RefusedUnitsAreReportedAndForgottenWhenTheyOpenOrLeave) {
    GameRig rig;
    rig.game->handle(event::Refused{UnitKind::BuzzSet, "/dev/hidraw3", "permission denied"});
    rig.game->handle(event::Refused{UnitKind::ArcadeEncoder, "/dev/hidraw5", "no such device"});
    EXPECT_EQ(rig.take_lines(),
              (std::vector<std::string>{
                  "[!] Buzz unit found but not accessible (permission denied). Install the udev rule: see man "
                  "tallix, HARDWARE SETUP.",
                  "[!] Arcade encoder found but not accessible (no such device). Install the udev rule: see man "
                  "tallix, HARDWARE SETUP.",
              }));
    ASSERT_EQ(rig.game->refused().size(), 2u);
    EXPECT_EQ(rig.game->refused()[0].reason, "permission denied");

    rig.attach(UnitKind::BuzzSet, "/dev/hidraw3");
    ASSERT_EQ(rig.game->refused().size(), 1u);
    EXPECT_EQ(rig.game->refused()[0].path, "/dev/hidraw5");
    EXPECT_EQ(rig.take_lines(), std::vector<std::string>{"[+] Buzz unit connected — players 1-4 ready."});

    rig.game->handle(event::RefusedGone{"/dev/hidraw5"});
    EXPECT_TRUE(rig.game->refused().empty());
    EXPECT_TRUE(rig.take_lines().empty());
}

}  // namespace
}  // namespace tallix
