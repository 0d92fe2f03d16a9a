#pragma once
// The Teams window as plain values: the layout, each team's name and
// players, and, for a custom layout, which team each player is in; and how
// an edit the moderator makes there changes the game's teams.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/window/view/view_model.hpp"
#include "game/game.hpp"

namespace tallix {

// A custom layout starts with this many teams and holds at most MAX_TEAMS.
inline constexpr std::size_t NEW_CUSTOM_TEAMS = 2;
inline constexpr std::size_t MAX_TEAMS = 16;

struct TeamRow {
    std::string name;         // as the moderator set it; empty for the default
    std::string placeholder;  // the default name, "Team 1"
    Rgba colour;
    std::string players;  // "players 1-4", "no players"
    bool operator==(const TeamRow&) const = default;
};

struct PlayerRow {
    std::uint64_t player = 0;
    std::optional<std::size_t> team;  // none: plays alone
    bool operator==(const PlayerRow&) const = default;
};

// A unit's player and the name the match gives them.
struct PlayerName {
    std::uint64_t player = 0;
    std::string name;  // empty: "Player N"
    bool operator==(const PlayerName&) const = default;
};

struct TeamsView {
    TeamLayout layout = TeamLayout::Off;
    std::vector<TeamRow> teams;
    // Custom only: every player number handed out or named in a team.
    std::vector<PlayerRow> players;
    // The units' players, by number (a phone's player names themselves).
    std::vector<PlayerName> names;
};

TeamsView teams_view(const Game& game);

// One change made in the Teams window in a frame.
struct TeamsEdit {
    std::optional<TeamLayout> layout;
    std::optional<std::pair<std::size_t, std::string>> name;  // team, new name
    std::optional<PlayerRow> member;                         // a player moved to a team (or to none)
    std::optional<std::size_t> team_count;                   // custom: how many teams
    std::optional<std::pair<std::uint64_t, std::string>> player_name;  // a unit's player named
    // Whether the teams themselves changed (a player's name is kept apart).
    bool empty() const { return !layout && !name && !member && !team_count; }
};

// The setup after the edit. A custom layout chosen before one is defined
// starts with NEW_CUSTOM_TEAMS empty teams; a name longer than the limit is
// cut to it; removing custom teams leaves their players on their own.
TeamSetup edited(TeamSetup setup, const TeamsEdit& edit);

}  // namespace tallix
