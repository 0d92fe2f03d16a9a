// The match through the game: the moderator's keys rule the buzzes the game
// judged, Space waits for the rulings, undo gives the floor and the outs
// back, the presses that lost by moments follow the buzz's line, phones show
// their team's score, and without a match nothing of it is heard.

#include <gtest/gtest.h>

#include "console/event_loops.hpp"
#include "support/fake_services.hpp"

namespace tallix {
namespace {

using namespace std::chrono_literals;
using testing::GameRig;

// Two Buzz! units, one team each: Team 1 is players 1-4, Team 2 players 5-8.
struct MatchRig : GameRig {
    // The two units are attached after the base is built, and the lines this prints are drained so
    // that each test sees just what its own events cause.
    explicit MatchRig(TimerRules rules = TimerRules::Acf) : GameRig(Mode::Lockout, true, with(rules)) {
        attach(UnitKind::BuzzSet);
        attach(UnitKind::BuzzSet);
        take_lines();
    }
    // Static because it is called while the base class is still being constructed, and because a
    // test without units uses it too. Only players 1 and 5 have names, so ruling lines say "Ann"
    // or "Bo" for them but "Player 2" for others; buzz lines show numbers throughout.
    static Settings with(TimerRules rules) {
        Settings settings;
        settings.teams.layout = TeamLayout::Units;
        settings.teams.names = {"Red", "Blue"};
        settings.timers.rules = rules;
        settings.player_names = {{1, "Ann"}, {5, "Bo"}};
        return settings;
    }
    // The parts count goes with BonusParts; the other keys leave it at 0.
    void key(RulingKey key, int parts = 0) { game->handle(event::Ruling{key, parts}); }
    // A handset's press, read `read_ago` before it reaches the game.
    void press(std::uint64_t player, Clock::duration read_ago = 0ms) {
        // Player numbers start at 1, while units and handsets start at 0: player 6 is unit 5 / 4 =
        // 1, handset 5 % 4 = 1. Player 0 would wrap around, as the type is unsigned.
        const std::uint64_t unit = (player - 1) / 4;
        game->handle(event::Buzz{unit, (player - 1) % 4, clock->now() - read_ago});
    }
    void space() { game->handle(event::Reset{}); }
    void wrong() { game->handle(event::WrongAnswer{}); }
    // Needs an open match, since match() is null without one. Team 0 is Red and team 1 is Blue.
    int score(std::size_t team) const { return game->match()->state().scores.at(Side{team, 0}); }
};

// Follows one tossup through a wrong answer, a rebound and a bonus, then a second one with no
// buzz. Whole line lists are compared, so an extra, missing or reordered line fails.
TEST(GameMatch, ATossupRuledScoredAndEndedLineByLine) {
    MatchRig rig;
    rig.key(RulingKey::NewMatch);
    EXPECT_EQ(rig.take_lines(), (std::vector<std::string>{
                                    "Match started: Red vs Blue — ACF rules (10/-5, bonuses 3x10, 20 tossups).",
                                    "Score: Red 0, Blue 0 — tossup 1"}));
    // No buzz timer has been started, so the question counts as unfinished and the wrong answer
    // costs Blue 5.
    rig.press(5);
    rig.wrong();
    EXPECT_EQ(rig.take_lines(), (std::vector<std::string>{
                                    ">>> PLAYER 5 (Blue) buzzed in! <<<   (others locked out — SPACE to reset)",
                                    "--- Wrong: Blue out for this tossup — the rest may buzz.",
                                    "    Interruption: Blue -5 (I if the question had been read).",
                                    "Score: Red 0, Blue -5 — tossup 1"}));
    // Blue is out but Red may still buzz: 10 for the answer, then 2 of 3 bonus parts at 10 each,
    // makes 30.
    rig.press(1);
    rig.key(RulingKey::Correct);
    rig.key(RulingKey::BonusParts, 2);
    rig.space();
    EXPECT_EQ(rig.take_lines(), (std::vector<std::string>{
                                    ">>> PLAYER 1 (Red) buzzed in! <<<   (others locked out — SPACE to reset)",
                                    "--- Correct: Ann (Red) +10. Bonus for Red: keys 0-3.",
                                    "Score: Red 10, Blue -5 — tossup 1",
                                    "--- Bonus: Red 20 (2 of 3 parts).",
                                    "Score: Red 30, Blue -5 — tossup 1",
                                    "Score: Red 30, Blue -5 — after tossup 1",
                                    "READY — waiting for a buzz...",
                                    "New tossup — everyone may buzz."}));
    // A tossup nobody answers, read in full (the buzz timer), ends dead.
    rig.game->handle(event::StartTimer{TimerKind::Buzz});
    // With no buzz to rule and no bonus owed, Space closes the tossup at once and the score stays
    // as it was.
    rig.space();
    EXPECT_EQ(rig.take_lines(), (std::vector<std::string>{"Buzz timer: 5 seconds.", "--- Tossup 2 dead.",
                                                          "Score: Red 30, Blue -5 — after tossup 2"}));
    ASSERT_FALSE(rig.matches->saved.empty());
    EXPECT_EQ(rig.matches->saved.back().record.entries.size(), 7u) << "every ruling is saved with its buzzes";
}

// Walks through the refusals in the order a tossup meets them: an unruled buzz, a buzz ruled
// already, an unscored bonus. Each refused key prints one line.
TEST(GameMatch, SpaceAndXWaitForWhatTheTossupStillNeeds) {
    MatchRig rig;
    rig.key(RulingKey::NewMatch);
    rig.press(2);
    rig.take_lines();
    rig.space();
    EXPECT_EQ(rig.take_lines(), std::vector<std::string>{"Rule the buzz first: C correct, W power, X wrong."});
    EXPECT_TRUE(rig.game->winner()) << "the floor stays";
    rig.key(RulingKey::Correct);
    rig.take_lines();
    // The buzz has been ruled correct, so X has nothing left to rule on even though the bonus is
    // still open.
    rig.wrong();
    EXPECT_EQ(rig.take_lines(), std::vector<std::string>{"Nobody has the floor to rule on."});
    rig.space();
    EXPECT_EQ(rig.take_lines(), std::vector<std::string>{"Score the bonus for Red first: keys 0-3."});
    // Scores are kept by side, and changing the teams is refused while the match is open.
    rig.game->handle(event::CycleTeams{});
    EXPECT_EQ(rig.take_lines(), std::vector<std::string>{"A match is open: its teams stay as they are until E ends it."});
}

TEST(GameMatch, AWrongAnswerAfterTheQuestionWasReadCostsNothing) {
    MatchRig rig;
    rig.key(RulingKey::NewMatch);
    // Starting the buzz timer is what tells the match that the question was read to its end; the
    // same wrong answer before it would cost 5.
    rig.game->handle(event::StartTimer{TimerKind::Buzz});
    rig.press(5);
    rig.wrong();
    EXPECT_EQ(rig.score(1), 0);
    // Revises the ruling already given, taking Blue from 0 to -5 without a new buzz.
    rig.key(RulingKey::Interruption);
    EXPECT_EQ(rig.take_lines().back(), "Score: Red 0, Blue -5 — tossup 1");
    EXPECT_EQ(rig.score(1), -5) << "I turned it into an interruption";
}

// Builds two rulings on one tossup, Blue's wrong answer and Red's correct one, and takes them back
// newest first, one for each key press.
TEST(GameMatch, UndoGivesTheFloorAndTheOutsBack) {
    MatchRig rig;
    rig.key(RulingKey::NewMatch);
    rig.press(5);
    rig.wrong();
    rig.press(2);
    rig.key(RulingKey::Correct);
    rig.take_lines();
    // Takes away only Red's 10. Blue's -5 belongs to the earlier ruling and stays until the next
    // undo.
    rig.key(RulingKey::Undo);
    EXPECT_EQ(rig.take_lines(), (std::vector<std::string>{"Undone: Player 2's correct answer on tossup 1.",
                                                          "Score: Red 0, Blue -5 — tossup 1"}));
    EXPECT_EQ(rig.game->player_number(rig.game->winner().value()), 2u);
    rig.key(RulingKey::Undo);
    EXPECT_EQ(rig.take_lines().front(), "Undone: Bo's wrong answer on tossup 1.");
    EXPECT_EQ(rig.game->player_number(rig.game->winner().value()), 5u) << "Bo has the floor again";
    EXPECT_TRUE(rig.game->outs().empty()) << "and Blue is no longer out";
    EXPECT_EQ(rig.score(1), 0);
}

// The clock stands still while the presses are made, so their gaps come from the read times alone:
// 60 - 52 = 8 ms, 60 - 12 = 48 ms and 60 - 0 = 60 ms.
TEST(GameMatch, ThePressesThatLostByMomentsFollowTheBuzzWithTheirGaps) {
    MatchRig rig;
    rig.key(RulingKey::NewMatch);
    rig.take_lines();
    rig.press(1, 60ms);  // read 60 ms ago: the buzz
    rig.press(6, 52ms);  // 8 ms after it: within a unit's report interval
    rig.press(3, 12ms);  // 48 ms after it
    rig.press(7, 0ms);   // 60 ms after it; Blue's second press is not counted twice
    // Player 6 is listed already at +8 ms, so this repeat adds nothing. Player 7 is listed
    // although a teammate is, so repeats are dropped by player and not by side.
    rig.press(6, 0ms);
    EXPECT_EQ(rig.take_lines().size(), 1u) << "the buzz's line alone, for now";
    // The half second runs from when the buzz was read, not from when it reached the game: 500 -
    // 60 leaves 440 ms to wait, which is the advance below.
    EXPECT_EQ(rig.game->next_deadline(), rig.clock->now() - 60ms + 500ms);
    rig.clock->advance(440ms);
    tick(*rig.game);
    EXPECT_EQ(rig.take_lines(), std::vector<std::string>{
                                    "    then PLAYER 6 (Blue) +8 ms (too close to call), PLAYER 3 (Red) +48 ms, "
                                    "PLAYER 7 (Blue) +60 ms"});
    // The line can still be asked for after it has been printed.
    EXPECT_EQ(rig.game->late_presses_line(),
              "    then PLAYER 6 (Blue) +8 ms (too close to call), PLAYER 3 (Red) +48 ms, PLAYER 7 (Blue) +60 ms");
    // The ruling carries the late presses into the match's record of the buzz, with the too-close
    // mark kept for each: set at 8 ms, clear at 48 ms.
    rig.key(RulingKey::Correct);
    const auto& then = rig.game->match()->tossup().buzzes.front().then;
    ASSERT_EQ(then.size(), 3u);
    EXPECT_TRUE(then[0].too_close);
    EXPECT_FALSE(then[1].too_close);
}

TEST(GameMatch, APressAfterHalfASecondOrFromASideThatIsOutLostNothing) {
    MatchRig rig;
    rig.key(RulingKey::NewMatch);
    rig.press(5);
    rig.wrong();  // Blue out
    rig.take_lines();
    rig.press(1);
    rig.press(6);  // Blue is out: no press that lost
    // Past the 500 ms limit, so player 2's press is left out although Red is not out.
    rig.clock->advance(600ms);
    rig.press(2);  // too late to have lost by moments
    tick(*rig.game);
    // With both candidates excluded there is no line of late presses at all, rather than an empty
    // one.
    for (const std::string& line : rig.take_lines()) EXPECT_EQ(line.find("then"), std::string::npos) << line;
}

TEST(GameMatch, WithoutAMatchTheKeysSaySoAndNothingElseChanges) {
    MatchRig rig;
    // Each of these keys needs an open match and gives the same refusal. OpenMatch is tried apart
    // because its answer depends on whether an unfinished match was handed over.
    for (RulingKey key : {RulingKey::Correct, RulingKey::Power, RulingKey::BonusParts, RulingKey::Undo,
                          RulingKey::Interruption, RulingKey::EndMatch}) {
        rig.key(key);
        EXPECT_EQ(rig.take_lines(), std::vector<std::string>{"No match is open: N starts one."});
    }
    rig.key(RulingKey::OpenMatch);
    EXPECT_EQ(rig.take_lines(), std::vector<std::string>{"No unfinished match to open."});
    rig.press(1);
    rig.press(2);
    // Well past the half second after which a match would have listed player 2's press.
    rig.clock->advance(1s);
    tick(*rig.game);
    // Without a match the unruled buzz does not hold Space back.
    rig.space();
    EXPECT_EQ(rig.take_lines(), (std::vector<std::string>{
                                    ">>> PLAYER 1 (Red) buzzed in! <<<   (others locked out — SPACE to reset)",
                                    "READY — waiting for a buzz..."}));
    EXPECT_TRUE(rig.matches->saved.empty());
}

// Uses the plain rig, since MatchRig attaches units. The team names are set all the same, so it is
// the lack of connected players that stops the match.
TEST(GameMatch, NoMatchStartsWithNobodyToScore) {
    GameRig rig(Mode::Lockout, true, MatchRig::with(TimerRules::Acf));
    rig.take_lines();
    rig.game->handle(event::Ruling{RulingKey::NewMatch, 0});
    EXPECT_EQ(rig.take_lines(),
              std::vector<std::string>{"Nobody to keep score for: connect the buzzers or phones first."});
    EXPECT_FALSE(rig.game->match());
    EXPECT_TRUE(rig.matches->saved.empty());
}

TEST(GameMatch, AnUnfinishedMatchOpensWhereItWasWhenAsked) {
    MatchRig rig;
    rig.key(RulingKey::NewMatch);
    rig.press(5);
    rig.key(RulingKey::Correct);
    // Copied before the bonus is scored, so the record stops with Blue on 10 and the bonus owed.
    const MatchSnapshot saved = rig.matches->saved.back();

    // A fresh game that knows the match only through the record; nothing is opened until the key
    // asks for it.
    MatchRig next;
    next.game->set_unfinished_match(SavedMatch{"2026-12-18 08.16 Red vs Blue", saved.record});
    next.key(RulingKey::OpenMatch);
    EXPECT_EQ(next.take_lines(), (std::vector<std::string>{"Match opened: 2026-12-18 08.16 Red vs Blue.",
                                                           "Score: Red 0, Blue 10 — tossup 1"}));
    EXPECT_EQ(next.game->player_number(next.game->winner().value()), 5u) << "the bonus is Blue's";
    next.key(RulingKey::BonusParts, 1);
    // Later saves carry the title of the match they continue.
    EXPECT_EQ(next.matches->saved.back().reopened, "2026-12-18 08.16 Red vs Blue");
    // The 10 restored from the record plus one bonus part of 10.
    EXPECT_EQ(next.score(1), 20);
}

TEST(GameMatch, TheRulesFixedCountEndsTheMatch) {
    MatchRig rig;
    rig.key(RulingKey::NewMatch);
    rig.press(1);
    rig.key(RulingKey::Correct);
    // A bonus with no parts won must still be scored, or the next Space would be refused.
    rig.key(RulingKey::BonusParts, 0);
    rig.space();
    // The Space above ended tossup 1; these 19 end tossups 2 to 20 without a buzz, reaching the 20
    // of the ACF rules with Red still on 10.
    for (int tossup = 2; tossup <= 20; ++tossup) rig.space();
    const auto lines = rig.take_lines();
    // Searched for among the lines, since every tossup ended on the way prints its own.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Match ended: Red 10, Blue 0 — Red wins."), lines.end());
    EXPECT_EQ(rig.game->match(), nullptr) << "closed: the keys say so again";
    EXPECT_TRUE(rig.matches->saved.back().record.finished);
}

TEST(GameMatch, EachPhoneShowsItsTeamsScore) {
    MatchRig rig;
    rig.game->handle(event::TogglePhones{});
    const std::string ann(32, 'a');
    // The last value seats the phone in team 1, Blue, so Blue's 10 is the score it should show.
    rig.game->handle(event::PhoneJoined{ann, "Cy", 1});
    rig.key(RulingKey::NewMatch);
    rig.press(6);
    rig.key(RulingKey::Correct);
    tick(*rig.game);
    // The last message is the one that counts, as joining and the buzz may have sent earlier
    // states.
    const auto messages = rig.phones->take(ann);
    EXPECT_EQ(messages.back(), R"({"t":"state","s":"locked","score":10})");
}

}  // namespace
}  // namespace tallix
