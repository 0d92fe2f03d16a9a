// Phones as seats of the game: numbered after the units' players, found
// again by their token, following every mode, teams and the outs, and told
// what to show as a lamp would be lit.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "console/event_loops.hpp"
#include "support/fake_services.hpp"

namespace tallix {
namespace {

using testing::GameRig;

const std::string ANN(32, 'a');
const std::string BOB(32, 'b');

struct PhonesRig : GameRig {
    explicit PhonesRig(Mode mode = Mode::Lockout, TeamLayout layout = TeamLayout::Off) : GameRig(mode, true, with(layout)) {
        attach(UnitKind::BuzzSet);  // players 1-4
        game->handle(event::TogglePhones{});
        take_lines();
    }
    static Settings with(TeamLayout layout) {
        Settings settings;
        settings.teams.layout = layout;
        return settings;
    }
    void join(const std::string& token, std::string name = "", std::optional<std::size_t> team = std::nullopt) {
        game->handle(event::PhoneJoined{token, std::move(name), team});
    }
    // A tap, or a unit's press, judged on its own: the judging window that
    // phones open is let close before the next step.
    void tap(const std::string& token) {
        game->handle(event::PhoneTap{token, clock->now()});
        settle();
    }
    void press(std::uint64_t unit, std::uint64_t index) {
        game->handle(event::Buzz{unit, index});
        settle();
    }
    void settle() {
        clock->advance(std::chrono::duration_cast<std::chrono::milliseconds>(JUDGING_WINDOW_MAX));
        tick(*game);
    }
    // What `token` was told to show since the last call, after a tick.
    std::vector<std::string> shows(const std::string& token) {
        tick(*game);
        std::vector<std::string> states;
        for (const std::string& message : phones->take(token)) {
            if (message.find(R"("t":"state")") != std::string::npos) states.push_back(message);
        }
        return states;
    }
};

TEST(PhoneSeats, NumberedAfterTheUnitsAndFoundAgainByTheirToken) {
    PhonesRig rig;
    rig.join(ANN, "Ann");
    rig.join(BOB);
    EXPECT_EQ(rig.take_lines(), (std::vector<std::string>{"[+] Phone connected — player 5 (Ann) ready.",
                                                          "[+] Phone connected — player 6 ready."}));
    EXPECT_EQ(rig.phones->take(ANN).front(),
              R"({"t":"welcome","id":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa","player":5,"teams":[],"team":-1,"fixed":false})");

    // A unit plugged in later never takes a phone's number.
    rig.attach(UnitKind::BuzzSet);
    EXPECT_EQ(rig.take_lines(), std::vector<std::string>{"[+] Buzz unit connected — players 7-10 ready."});

    // A reload (or a phone waking): the same seat, the same number.
    rig.game->handle(event::PhoneLeft{ANN});
    rig.join(ANN, "Ann");
    EXPECT_EQ(rig.take_lines(), (std::vector<std::string>{
                                    "[-] Phone disconnected (player 5). Reopen the page to restore it.",
                                    "[+] Phone connected — player 5 (Ann) ready."}));
    EXPECT_EQ(rig.game->phone_seats().size(), 2u);
    // A replugged unit takes a unit's slot, never a phone's.
    rig.detach(0);
    rig.game->handle(event::PhoneLeft{BOB});
    rig.attach(UnitKind::BuzzSet);
    EXPECT_EQ(rig.take_lines().back(), "[+] Buzz unit connected — players 1-4 ready.");
}

TEST(PhoneSeats, APhoneFollowsLockoutAndItsSeatStaysWhenItGoes) {
    PhonesRig rig;
    rig.join(ANN);
    EXPECT_EQ(rig.shows(ANN), std::vector<std::string>{R"({"t":"state","s":"ready"})"});
    rig.tap(ANN);
    EXPECT_EQ(rig.take_lines().back(), ">>> PLAYER 5 buzzed in! <<<   (others locked out — SPACE to reset)");
    EXPECT_EQ(rig.shows(ANN), std::vector<std::string>{R"({"t":"state","s":"turn"})"});
    EXPECT_TRUE(rig.shows(ANN).empty()) << "an unchanged state is not sent again";
    rig.game->handle(event::PhoneLeft{ANN});
    ASSERT_TRUE(rig.game->winner());
    EXPECT_EQ(rig.game->player_number(*rig.game->winner()), 5u) << "the floor stays, as an unplugged unit's";
    rig.tap(ANN);  // a late tap of a phone that has gone
    rig.game->handle(event::Reset{});
    rig.press(0, 2);
    EXPECT_EQ(rig.take_lines().back(), ">>> PLAYER 3 buzzed in! <<<   (others locked out — SPACE to reset)");
}

TEST(PhoneSeats, WhatAPhoneShowsInEveryMode) {
    PhonesRig rig(Mode::Queue, TeamLayout::Units);
    rig.join(ANN, "", 0);  // on the unit's team
    rig.join(BOB);
    rig.shows(ANN);
    rig.shows(BOB);
    rig.press(0, 0);
    rig.tap(BOB);
    rig.tap(ANN);  // first per team: the unit's player already stands for Team 1
    EXPECT_EQ(rig.shows(BOB), std::vector<std::string>{R"({"t":"state","s":"queued","n":1})"});
    EXPECT_EQ(rig.phones->take(ANN), std::vector<std::string>{R"({"t":"state","s":"locked"})"})
        << "a teammate in the line stands for Ann's team";
    rig.game->handle(event::WrongAnswer{});  // Team 1 out: Ann too
    EXPECT_EQ(rig.shows(ANN), std::vector<std::string>{R"({"t":"state","s":"out"})"});
    EXPECT_EQ(rig.shows(BOB), std::vector<std::string>{R"({"t":"state","s":"turn"})"});
    rig.game->handle(event::CycleMode{});
    EXPECT_EQ(rig.shows(BOB), std::vector<std::string>{R"({"t":"state","s":"check","n":6})"});
    EXPECT_EQ(rig.phones->take(ANN), std::vector<std::string>{R"({"t":"state","s":"check","n":5})"});
    rig.game->handle(event::CycleMode{});
    rig.press(0, 1);
    EXPECT_EQ(rig.shows(ANN), std::vector<std::string>{R"({"t":"state","s":"locked"})"});
}

TEST(PhoneSeats, TheTeamAPhoneChoseUnlessTheCustomLayoutSaysOtherwise) {
    PhonesRig rig(Mode::Lockout, TeamLayout::Split);
    rig.join(ANN, "Ann", 1);
    EXPECT_EQ(rig.take_lines(), std::vector<std::string>{"[+] Phone connected — player 5 (Ann, Team 2) ready."});
    rig.join(BOB, "", 7);  // no such team: on their own
    EXPECT_EQ(rig.game->team_of({2, 0}), std::nullopt);
    EXPECT_EQ(rig.game->teams()[1].players, (std::vector<std::uint64_t>{3, 4, 5}));

    TeamSetup custom{TeamLayout::Custom, {}, {{5}, {1, 2, 3, 4}}};
    rig.game->set_team_setup(custom);
    rig.phones->take(ANN);
    rig.join(ANN, "Ann", 1);
    EXPECT_EQ(rig.game->team_of({1, 0}), "Team 1") << "membership wins over the phone's choice";
    EXPECT_EQ(rig.phones->take(ANN).front(),
              R"({"t":"welcome","id":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa","player":5,"teams":["Team 1","Team 2"],"team":0,"fixed":true})");
}

TEST(PhoneSeats, TurningPhonesOffANewCodeAndRemovingOne) {
    PhonesRig rig;
    rig.join(ANN);
    rig.join(BOB);
    rig.take_lines();
    rig.game->remove_phone(1);
    EXPECT_EQ(rig.phones->dropped, std::vector<std::string>{ANN});
    rig.game->on_new_phone_code();
    EXPECT_EQ(rig.phones->codes, 2);
    EXPECT_FALSE(rig.game->units()[2].connected) << "a new code drops every phone";
    EXPECT_EQ(rig.take_lines().at(1), "New join code — every phone joins again at http://127.0.0.1:8737/?k=code2");
    rig.game->handle(event::TogglePhones{});
    EXPECT_FALSE(rig.phones->listening);
    EXPECT_EQ(rig.take_lines(), std::vector<std::string>{"Phones off."});
    rig.join(ANN);
    EXPECT_TRUE(rig.take_lines().empty()) << "no phone joins while phones are off";

    rig.phones->refuse = "cannot listen on 127.0.0.1:8737: address already in use";
    rig.game->handle(event::TogglePhones{});
    EXPECT_FALSE(rig.game->phones_on());
    EXPECT_EQ(rig.take_lines(),
              std::vector<std::string>{"Phones unavailable (cannot listen on 127.0.0.1:8737: address already in use)."});
}

// A room with the join code: seats stop at their cap, the moderator forgets
// the phones that left, a new seat mid-tossup sits out, and a connection
// the moderator ended cannot bring its seat back.
TEST(PhoneSeats, NewSeatsStopAtTheCapUntilTheModeratorForgetsThePhonesThatLeft) {
    PhonesRig rig;
    const auto token = [](std::size_t n) { return fmt::format("{:032x}", n + 1); };
    for (std::size_t n = 0; n < MAX_PHONE_SEATS; ++n) {
        rig.join(token(n));
        rig.game->handle(event::PhoneLeft{token(n)});
    }
    rig.take_lines();
    const SharedSamples& chime = rig.game->chimes()[1];
    EXPECT_EQ(rig.game->chimes().back(), chime) << "one chime for every phone";
    rig.join(token(1000));
    rig.join(token(1001));
    EXPECT_EQ(rig.phones->dropped, (std::vector<std::string>{token(1000), token(1001)}));
    EXPECT_EQ(rig.phones->dropped_why, (std::vector<PhoneClosing>{PhoneClosing::NoSeat, PhoneClosing::NoSeat}));
    EXPECT_EQ(rig.take_lines(), std::vector<std::string>{
                                    "[!] A new phone was refused: all 128 phone seats are taken (1 refused so far). F (or "
                                    "Forget on the Phones page) frees the seats of phones that have left."})
        << "said once, then at most every ten seconds";
    rig.clock->advance(std::chrono::seconds(10));
    rig.join(token(1002));
    EXPECT_NE(rig.take_lines().at(0).find("(3 refused so far)"), std::string::npos);

    rig.join(token(5));  // a seat that is kept comes back whatever the cap
    EXPECT_EQ(rig.take_lines(), std::vector<std::string>{"[+] Phone connected — player 10 ready."});
    rig.game->handle(event::ForgetPhones{});
    EXPECT_EQ(rig.take_lines(), std::vector<std::string>{
                                    "Forgot 127 phones that had left (players 5-9, 11-132); their numbers are not given again."});
    EXPECT_EQ(rig.game->phone_seats().size(), 1u);
    rig.join(token(2000));
    EXPECT_EQ(rig.take_lines(), std::vector<std::string>{"[+] Phone connected — player 133 ready."});
    rig.game->handle(event::ForgetPhones{});
    EXPECT_EQ(rig.take_lines(), std::vector<std::string>{"No phone has left: no seat to forget."});
    EXPECT_EQ(rig.game->units().size(), 1u + MAX_PHONE_SEATS) << "a forgotten seat's slot is used again";
}

TEST(PhoneSeats, ASeatMadeDuringATossupSitsItOut) {
    PhonesRig rig;
    rig.join(ANN);
    rig.tap(ANN);
    rig.game->handle(event::WrongAnswer{});
    rig.join(BOB);  // perhaps Ann again, in a private tab
    EXPECT_EQ(rig.shows(BOB), std::vector<std::string>{R"({"t":"state","s":"out"})"});
    rig.tap(BOB);
    rig.press(0, 1);
    EXPECT_EQ(rig.take_lines().back(), ">>> PLAYER 2 buzzed in! <<<   (others locked out — SPACE to reset)");
    rig.game->handle(event::Reset{});
    rig.game->handle(event::Reset{});
    rig.tap(BOB);
    EXPECT_EQ(rig.take_lines().back(), ">>> PLAYER 6 buzzed in! <<<   (others locked out — SPACE to reset)");
}

TEST(PhoneSeats, AConnectionTheModeratorEndedCannotBringItsSeatBack) {
    PhonesRig rig;
    rig.game->handle(event::PhoneJoined{ANN, "Ann", std::nullopt, 7, "192.168.1.20"});
    rig.game->remove_phone(1);
    rig.take_lines();
    // The page's join was on its way when the moderator removed it.
    rig.game->handle(event::PhoneJoined{ANN, "Ann", std::nullopt, 7, "192.168.1.20"});
    rig.game->handle(event::PhoneTap{ANN, rig.clock->now(), std::nullopt, std::nullopt, 7});
    EXPECT_FALSE(rig.game->units()[1].connected);
    EXPECT_FALSE(rig.game->judging_window()) << "no ghost keeps the window open";
    EXPECT_TRUE(rig.take_lines().empty());
    // The phone opens the page again: a new connection.
    rig.game->handle(event::PhoneJoined{ANN, "Ann", std::nullopt, 9, "192.168.1.31"});
    EXPECT_EQ(rig.take_lines(), (std::vector<std::string>{"[+] Phone connected — player 5 (Ann) ready.",
                                                          "    Phone player 5 (Ann) is on a new connection, from "
                                                          "192.168.1.31."}));
    // A late word of the old connection changes nothing.
    rig.game->handle(event::PhoneLeft{ANN, 7});
    EXPECT_TRUE(rig.game->units()[1].connected);
}

TEST(PhoneSeats, EventsOfACodeThatEndedAreLate) {
    PhonesRig rig;
    rig.phones->first_connection = 20;
    rig.game->on_new_phone_code();
    rig.take_lines();
    rig.game->handle(event::PhoneJoined{ANN, "", std::nullopt, 19, "192.168.1.20"});
    EXPECT_TRUE(rig.game->phone_seats().empty());
    rig.game->handle(event::PhoneJoined{ANN, "", std::nullopt, 20, "192.168.1.20"});
    EXPECT_EQ(rig.game->phone_seats().size(), 1u);
}

TEST(PhoneSeats, AServerThatFailsStopsThePhonesNotTheGame) {
    PhonesRig rig;
    rig.join(ANN);
    rig.take_lines();
    rig.game->handle(event::PhonesStopped{"too many open files"});
    EXPECT_EQ(rig.take_lines(), std::vector<std::string>{"Phones stopped (too many open files)."});
    EXPECT_FALSE(rig.game->phones_on());
    EXPECT_FALSE(rig.phones->listening);
    EXPECT_FALSE(rig.game->units()[1].connected);
    rig.press(0, 0);
    EXPECT_EQ(rig.take_lines().back(), ">>> PLAYER 1 buzzed in! <<<   (others locked out — SPACE to reset)");
}

}  // namespace
}  // namespace tallix
