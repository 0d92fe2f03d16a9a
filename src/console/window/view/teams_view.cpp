#include "console/window/view/teams_view.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "plumbing/unicode_text.hpp"

namespace tallix {

TeamsView teams_view(const Game& game) {
    const TeamSetup& setup = game.team_setup();
    TeamsView view;
    view.layout = setup.layout;
    const std::vector<Team> teams = game.teams();
    for (std::size_t team = 0; team < teams.size(); ++team) {
        const auto& players = teams[team].players;
        view.teams.push_back({
            team < setup.names.size() ? setup.names[team] : std::string(),
            fmt::format("Team {}", team + 1),
            team_color(team),
            players.empty() ? std::string("no players")
                            : fmt::format("player{} {}", players.size() == 1 ? "" : "s", player_ranges(players)),
        });
    }
    for (const BuzzUnit& unit : game.units()) {
        if (unit.kind == UnitKind::Phone) continue;
        for (std::uint64_t player = unit.player_base + 1; player <= unit.player_base + unit.player_count; ++player) {
            const auto named = game.settings().player_names.find(player);
            view.names.push_back({player, named == game.settings().player_names.end() ? std::string() : named->second});
        }
    }
    if (setup.layout != TeamLayout::Custom) return view;

    std::uint64_t highest = game.highest_player();
    for (const auto& members : setup.members) {
        for (std::uint64_t player : members) highest = std::max(highest, player);
    }
    for (std::uint64_t player = 1; player <= highest; ++player) {
        PlayerRow row{player, std::nullopt};
        for (std::size_t team = 0; team < setup.members.size(); ++team) {
            const auto& members = setup.members[team];
            if (std::find(members.begin(), members.end(), player) != members.end()) row.team = team;
        }
        view.players.push_back(row);
    }
    return view;
}

TeamSetup edited(TeamSetup setup, const TeamsEdit& edit) {
    if (edit.layout) {
        setup.layout = *edit.layout;
        if (setup.layout == TeamLayout::Custom && setup.members.empty()) setup.members.resize(NEW_CUSTOM_TEAMS);
    }
    if (edit.name) {
        const auto& [team, name] = *edit.name;
        if (setup.names.size() <= team) setup.names.resize(team + 1);
        setup.names[team] = first_characters(name, TEAM_NAME_LIMIT);
        // Trailing default names say nothing the defaults do not.
        while (!setup.names.empty() && setup.names.back().empty()) setup.names.pop_back();
    }
    if (edit.member) {
        for (auto& members : setup.members) std::erase(members, edit.member->player);
        if (edit.member->team && *edit.member->team < setup.members.size()) {
            auto& members = setup.members[*edit.member->team];
            members.push_back(edit.member->player);
            std::sort(members.begin(), members.end());
        }
    }
    if (edit.team_count) setup.members.resize(std::clamp<std::size_t>(*edit.team_count, 1, MAX_TEAMS));
    return setup;
}

}  // namespace tallix
