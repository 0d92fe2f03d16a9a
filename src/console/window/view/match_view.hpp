#pragma once
// The match in the window, as plain values: the running score in each
// team's colour, the presses that lost to the buzz by moments, and the
// ruling buttons with what each would do now.

#include <optional>
#include <string>
#include <vector>

#include "console/window/view/palette.hpp"
#include "game/game.hpp"

namespace tallix {

struct ScoreTag {
    std::string name;
    int points = 0;
    Rgba colour;
    bool operator==(const ScoreTag&) const = default;
};

struct ScoreView {
    std::vector<ScoreTag> scores;  // in team (or player) order
    std::string when;              // "after tossup 7", "tossup 8 (overtime)"
    bool operator==(const ScoreView&) const = default;
};

// Nothing while no match is open.
std::optional<ScoreView> score_view(const Game& game);

// "then PLAYER 7 (Blue) +12 ms, PLAYER 3 (Red) +48 ms (too close to call)",
// under the banner while a buzz's half second lasts or its line was said;
// empty when nobody else pressed.
std::string late_presses_view(const Game& game);

// The buttons that rule: one per key that means something now.
struct MatchControlsView {
    bool open = false;            // a match is open
    bool can_rule_buzz = false;   // C, W, X
    bool powers = false;          // W
    std::optional<int> bonus_keys;  // while a bonus waits: its keys are 0 to this
    bool can_turn_interruption = false;  // I: the tossup has a wrong answer
    bool can_undo = false;
    std::string unfinished;       // "2026-12-18 09.41 Red vs Blue": O opens it; empty: none
    bool operator==(const MatchControlsView&) const = default;
};

MatchControlsView match_controls_view(const Game& game);

}  // namespace tallix
