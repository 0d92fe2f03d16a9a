// The match in the window as plain values: the score in each team's colour,
// and the buttons that mean something at each point of a tossup.

#include "console/window/view/match_view.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "support/fake_services.hpp"

namespace tallix {
namespace {

using testing::GameRig;

struct MatchWindowRig : GameRig {
    MatchWindowRig() : GameRig(Mode::Lockout, true, with_teams()) {
        attach(UnitKind::BuzzSet);
        attach(UnitKind::BuzzSet);
    }
    static Settings with_teams() {
        Settings settings;
        settings.teams.layout = TeamLayout::Units;
        settings.teams.names = {"Red", "Blue"};
        settings.timers.rules = TimerRules::Naqt;
        return settings;
    }
    void key(RulingKey key, int parts = 0) { game->handle(event::Ruling{key, parts}); }
};

TEST(MatchView, NothingWithoutAMatchThenTheScoreInTeamColours) {
    MatchWindowRig rig;
    EXPECT_FALSE(score_view(*rig.game));
    EXPECT_EQ(match_controls_view(*rig.game), MatchControlsView{});
    rig.key(RulingKey::NewMatch);
    rig.game->handle(event::Buzz{1, 0});
    rig.key(RulingKey::Power);
    const auto score = score_view(*rig.game);
    ASSERT_TRUE(score);
    EXPECT_EQ(score->scores, (std::vector<ScoreTag>{{"Red", 0, team_color(0)}, {"Blue", 15, team_color(1)}}));
    EXPECT_EQ(score->when, "tossup 1");
}

TEST(MatchView, TheButtonsFollowTheTossup) {
    MatchWindowRig rig;
    rig.key(RulingKey::NewMatch);
    struct Step {
        const char* name;
        std::function<void()> act;
        bool rule;
        std::optional<int> bonus_keys;
        bool interruption;
        bool undo;
    };
    const std::vector<Step> steps{
        {"a new match", [] {}, false, std::nullopt, false, false},
        {"a buzz", [&] { rig.game->handle(event::Buzz{0, 0}); }, true, std::nullopt, false, false},
        {"ruled wrong", [&] { rig.game->handle(event::WrongAnswer{}); }, false, std::nullopt, true, true},
        {"the rebound", [&] { rig.game->handle(event::Buzz{1, 2}); }, true, std::nullopt, true, true},
        {"ruled correct", [&] { rig.key(RulingKey::Correct); }, false, 3, true, true},
        {"the bonus", [&] { rig.key(RulingKey::BonusParts, 1); }, false, std::nullopt, true, true},
        {"the next tossup", [&] { rig.game->handle(event::Reset{}); }, false, std::nullopt, false, true},
    };
    for (const Step& step : steps) {
        step.act();
        const MatchControlsView view = match_controls_view(*rig.game);
        EXPECT_TRUE(view.open) << step.name;
        EXPECT_TRUE(view.powers) << step.name;
        EXPECT_EQ(view.can_rule_buzz, step.rule) << step.name;
        EXPECT_EQ(view.bonus_keys, step.bonus_keys) << step.name;
        EXPECT_EQ(view.can_turn_interruption, step.interruption) << step.name;
        EXPECT_EQ(view.can_undo, step.undo) << step.name;
    }
}

TEST(MatchView, AnUnfinishedMatchIsOfferedByItsName) {
    MatchWindowRig rig;
    rig.game->set_unfinished_match(SavedMatch{"2026-12-18 09.41 Red vs Blue", {}});
    EXPECT_EQ(match_controls_view(*rig.game).unfinished, "2026-12-18 09.41 Red vs Blue");
}

}  // namespace
}  // namespace tallix
