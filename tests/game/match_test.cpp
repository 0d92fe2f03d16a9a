// The match record on its own: each rule set's values, who a neg applies to,
// bonuses and bouncebacks, dead tossups, undo, the end and overtime. Cases
// are scripts of the moderator's keys: "b3" player 3 buzzes before the
// question was read in full, "B3" after it; c correct, w power, x wrong,
// i interruption turned, 0-3 bonus parts, n next tossup (Space), e end,
// u undo.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <sstream>

#include "game/match.hpp"

namespace tallix {
namespace {

const Side RED{0, 0};
const Side BLUE{1, 0};

ScoringRules rules_of(TimerRules rules, ScoringSettings settings = {}) { return scoring_of(rules, settings); }

Match two_teams(const ScoringRules& rules) {
    MatchSetup setup{rules, "test", {{RED, "Red"}, {BLUE, "Blue"}}, {}, {}};
    for (std::uint64_t player : {1, 2}) setup.players.push_back({player, fmt::format("R{}", player), RED});
    for (std::uint64_t player : {3, 4}) setup.players.push_back({player, fmt::format("B{}", player), BLUE});
    return Match(setup);
}

// Runs the keys; every refusal is collected.
std::vector<std::string> run(Match& match, const std::string& script) {
    std::vector<std::string> refused;
    std::istringstream keys(script);
    for (std::string key; keys >> key;) {
        RulingOutcome outcome{true, {}};
        if (key[0] == 'b' || key[0] == 'B') {
            match.buzz(std::stoull(key.substr(1)), WallTime{}, key[0] == 'B');
            continue;
        }
        switch (key[0]) {
            case 'c': outcome = match.correct(false); break;
            case 'w': outcome = match.correct(true); break;
            case 'x': outcome = match.wrong(); break;
            case 'i': outcome = match.turn_interruption(); break;
            case 'n': outcome = match.next_tossup(); break;
            case 'e': outcome = match.end(); break;
            case 'u': outcome = match.undo(); break;
            default: outcome = match.bonus(key[0] - '0'); break;
        }
        if (!outcome.done) refused.push_back(key + ": " + (outcome.lines.empty() ? "" : outcome.lines.front()));
    }
    return refused;
}

std::size_t tossups_read(const Match& match) {
    return static_cast<std::size_t>(std::count_if(match.state().tossups.begin(), match.state().tossups.end(),
                                                  [](const TossupRecord& t) { return t.ended; }));
}

struct Case {
    const char* name;
    TimerRules rules;
    const char* script;
    int red;
    int blue;
    std::size_t read;
};

TEST(MatchScoring, EachRuleSetScoresTossupsNegsAndBonuses) {
    for (const Case& c : {
             Case{"NAQT power and a bonus of two parts", TimerRules::Naqt, "b1 w 2 n", 35, 0, 1},
             Case{"NAQT correct, no bonus parts", TimerRules::Naqt, "b3 c 0 n", 0, 10, 1},
             Case{"NAQT neg on an interruption, then the rebound", TimerRules::Naqt, "b1 x b3 c 3 n", -5, 40, 1},
             Case{"NAQT no neg after the question was read", TimerRules::Naqt, "B1 x B3 x n", 0, 0, 1},
             Case{"NAQT no neg for the second team", TimerRules::Naqt, "B1 x b3 x n", 0, 0, 1},
             Case{"NAQT the interruption turned: no neg", TimerRules::Naqt, "b1 x i n", 0, 0, 1},
             Case{"NAQT the interruption turned twice: the neg again", TimerRules::Naqt, "b1 x i i n", -5, 0, 1},
             Case{"NAQT a read wrong answer turned into an interruption", TimerRules::Naqt, "B3 x i n", 0, -5, 1},
             Case{"ACF has no powers", TimerRules::Acf, "b1 w c 1 n", 20, 0, 1},
             Case{"ACF neg and a dead tossup", TimerRules::Acf, "b3 x b1 x n n", 0, -5, 2},
             Case{"Science Bowl gives the other team 4 for an interruption", TimerRules::ScienceBowl,
                  "b1 x b3 c 1 n", 0, 18, 1},
             Case{"Science Bowl: a wrong answer after the question costs nothing", TimerRules::ScienceBowl,
                  "B1 x n", 0, 0, 1},
             Case{"Science Bowl bonus has one part", TimerRules::ScienceBowl, "b1 c 2 1 n", 14, 0, 1},
         }) {
        Match match = two_teams(rules_of(c.rules));
        run(match, c.script);
        EXPECT_EQ(match.state().scores.at(RED), c.red) << c.name;
        EXPECT_EQ(match.state().scores.at(BLUE), c.blue) << c.name;
        EXPECT_EQ(tossups_read(match), c.read) << c.name;
    }
}

TEST(MatchScoring, TheModeratorIsToldWhatCannotBeDoneYet) {
    Match match = two_teams(rules_of(TimerRules::Acf));
    EXPECT_EQ(run(match, "c 2 u"), (std::vector<std::string>{"c: Nobody has the floor to rule on.",
                                                             "2: No bonus to score now.", "u: Nothing to undo."}));
    EXPECT_EQ(run(match, "b1 n"), std::vector<std::string>{"n: Rule the buzz first: C correct, W power, X wrong."});
    EXPECT_EQ(run(match, "c n 4"), (std::vector<std::string>{"n: Score the bonus for Red first: keys 0-3.",
                                                            "4: The bonus has 3 parts: keys 0-3."}));
    EXPECT_EQ(run(match, "3 n"), std::vector<std::string>{});
    EXPECT_EQ(match.score_line(), "Score: Red 40, Blue 0 — after tossup 1");
}

TEST(MatchScoring, BouncebacksGoToTheOtherTeamForTheMissedParts) {
    ScoringSettings settings;
    settings.custom.bouncebacks = true;
    Match match = two_teams(rules_of(TimerRules::Custom, settings));
    EXPECT_TRUE(run(match, "b1 c 1").empty());
    EXPECT_EQ(match.bonus_waiting(), BLUE);
    EXPECT_EQ(run(match, "3"), std::vector<std::string>{"3: The bounceback has 2 parts: keys 0-2."});
    EXPECT_TRUE(run(match, "2 n").empty());
    EXPECT_EQ(match.state().scores.at(RED), 20);
    EXPECT_EQ(match.state().scores.at(BLUE), 20);
}

TEST(MatchScoring, UndoTakesBackOneRulingAtATimeAcrossTossupsAndBonuses) {
    Match match = two_teams(rules_of(TimerRules::Naqt));
    run(match, "b1 x b3 c 2 n b2 w");
    EXPECT_EQ(match.state().scores.at(RED), 10);
    EXPECT_EQ(match.undo().lines.front(), "Undone: R2's power on tossup 2.");
    EXPECT_EQ(match.open_buzz(), 2u) << "the floor is R2's again";
    EXPECT_EQ(match.undo().lines.front(), "Undone: the end of tossup 1.");
    EXPECT_EQ(match.bonus_waiting(), std::nullopt) << "the later buzz went with it";
    EXPECT_EQ(match.undo().lines.front(), "Undone: the bonus on tossup 1 (2 parts).");
    EXPECT_EQ(match.bonus_waiting(), BLUE);
    EXPECT_EQ(match.undo().lines.front(), "Undone: B3's correct answer on tossup 1.");
    EXPECT_EQ(match.open_buzz(), 3u);
    EXPECT_EQ(match.sides_out(), std::vector<Side>{RED});
    EXPECT_EQ(match.undo().lines.front(), "Undone: R1's wrong answer on tossup 1.");
    EXPECT_EQ(match.state().scores.at(RED), 0) << "the neg too";
    EXPECT_EQ(match.open_buzz(), 1u);
    EXPECT_FALSE(match.undo().done) << "back at the start of the match";
}

TEST(MatchScoring, AFixedCountEndsTheMatchUnlessTiedThenOvertime) {
    struct Ending {
        const char* name;
        TimerRules rules;
        const char* script;  // after 19 dead tossups for ACF
        bool ended;
        bool overtime;
        int red;
        int blue;
    };
    const std::string nineteen_dead = "n n n n n n n n n n n n n n n n n n n ";
    for (const Ending& c : {
             Ending{"ACF: the 20th tossup ends it", TimerRules::Acf, "b1 c 0 n", true, false, 10, 0},
             Ending{"ACF: a tie goes to sudden death", TimerRules::Acf, "n", false, true, 0, 0},
             Ending{"ACF sudden death: the first correct answer wins, without a bonus", TimerRules::Acf,
                    "n b3 c", true, true, 0, 10},
             Ending{"ACF sudden death: a neg loses", TimerRules::Acf, "n b3 x", true, true, 0, -5},
             Ending{"ACF sudden death: a wrong answer after the question goes on", TimerRules::Acf,
                    "n B3 x n", false, true, 0, 0},
         }) {
        Match match = two_teams(rules_of(c.rules));
        run(match, nineteen_dead + c.script);
        EXPECT_EQ(match.ended(), c.ended) << c.name;
        EXPECT_EQ(match.state().overtime, c.overtime) << c.name;
        EXPECT_EQ(match.state().scores.at(RED), c.red) << c.name;
        EXPECT_EQ(match.state().scores.at(BLUE), c.blue) << c.name;
    }
}

TEST(MatchScoring, TheModeratorEndsATimedMatchAndOvertimeFollowsTheRules) {
    Match naqt = two_teams(rules_of(TimerRules::Naqt));
    run(naqt, "b1 c 0 n b3 c 0 n e");
    EXPECT_FALSE(naqt.ended()) << "tied: overtime";
    EXPECT_TRUE(naqt.state().overtime);
    run(naqt, "b1 c");
    EXPECT_EQ(naqt.bonus_waiting(), std::nullopt) << "no bonus in overtime";
    EXPECT_FALSE(naqt.ended()) << "NAQT's overtime is three tossups";
    run(naqt, "n n n");
    EXPECT_TRUE(naqt.ended());
    EXPECT_EQ(naqt.state().scores.at(RED), 20);
    EXPECT_EQ(tossups_read(naqt), 5u);

    Match science = two_teams(rules_of(TimerRules::ScienceBowl));
    run(science, "b1 c 0 n b3 c 0 n e");
    EXPECT_TRUE(science.ended()) << "a tie stands";

    Match early = two_teams(rules_of(TimerRules::Acf));
    run(early, "b1 c 1 n b3 e");
    EXPECT_TRUE(early.ended()) << "the moderator may end it before the count";
    EXPECT_EQ(tossups_read(early), 1u) << "a tossup without a ruling was not read";
}

TEST(MatchScoring, PlayersWithoutTeamsScoreForThemselves) {
    const Side ann{std::nullopt, 1};
    const Side bob{std::nullopt, 2};
    Match match(MatchSetup{rules_of(TimerRules::Acf), "ACF", {{ann, "Ann"}, {bob, "Player 2"}},
                           {{1, "Ann", ann}, {2, "Player 2", bob}}, {}});
    run(match, "b1 x b2 c 3");
    EXPECT_EQ(match.score_line(), "Score: Ann -5, Player 2 40 — tossup 1");
}

}  // namespace
}  // namespace tallix
