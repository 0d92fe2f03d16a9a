#include "console/window/view/match_view.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace tallix {

std::optional<ScoreView> score_view(const Game& game) {
    const Match* match = game.match();
    if (match == nullptr) return std::nullopt;
    ScoreView view;
    for (const Competitor& competitor : match->setup().competitors) {
        const auto found = match->state().scores.find(competitor.side);
        const Rgba colour = competitor.side.team ? team_color(*competitor.side.team) : player_color(competitor.side.player);
        view.scores.push_back({competitor.name, found == match->state().scores.end() ? 0 : found->second, colour});
    }
    // The score line's own words after its dash.
    const std::string line = match->score_line();
    const std::size_t dash = line.rfind(" — ");
    view.when = dash == std::string::npos ? std::string() : line.substr(dash + std::string_view(" — ").size());
    return view;
}

std::string late_presses_view(const Game& game) {
    return game.late_presses_line();
}

MatchControlsView match_controls_view(const Game& game) {
    MatchControlsView view;
    if (const auto& unfinished = game.unfinished_match()) view.unfinished = unfinished->name;
    const Match* match = game.match();
    if (match == nullptr) return view;
    view.open = true;
    view.can_rule_buzz = match->open_buzz().has_value();
    view.powers = match->setup().rules.power > 0;
    if (match->bonus_waiting()) {
        const TossupRecord& tossup = match->tossup();
        view.bonus_keys = tossup.bonus_parts ? match->setup().rules.bonus_parts - *tossup.bonus_parts
                                             : match->setup().rules.bonus_parts;
    }
    view.can_turn_interruption = std::any_of(match->tossup().buzzes.begin(), match->tossup().buzzes.end(),
                                             [](const TossupBuzz& buzz) { return buzz.result == BuzzResult::Wrong; });
    view.can_undo = std::any_of(match->entries().begin(), match->entries().end(),
                                [](const MatchEntry& entry) { return is_ruling(entry.kind); });
    return view;
}

}  // namespace tallix
