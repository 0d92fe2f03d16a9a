/*
 * Turns a match's ended tossups into plain sentences about late presses and penalty points.
 * match_note_lines builds the list, and match_notes joins it with line breaks for callers that
 * want one string. Names go in as they are, so callers must escape the text for their own format.
 */
#include "matches/match_notes.hpp"

#include <fmt/format.h>

namespace tallix {

namespace {

// An unknown number still gives a readable name, such as Player 7, and a player who isn't on a
// team is named without a side in parentheses.
std::string player_with_side(std::uint64_t number, const Match& match) {
    const MatchPlayer* player = match.player(number);
    if (player == nullptr) return fmt::format("Player {}", number);
    if (!player->side.team) return player->name;
    return fmt::format("{} ({})", player->name, match.name_of(player->side));
}

}  // namespace

std::string late_presses_text(const std::vector<LatePress>& then, const Match& match) {
    std::vector<std::string> presses;
    for (const LatePress& late : then) {
        presses.push_back(fmt::format("{} {:+.0f} ms{}", player_with_side(late.player, match), late.gap_ms,
                                      late.too_close ? " (too close to call)" : ""));
    }
    return fmt::format("{}", fmt::join(presses, ", "));
}

std::vector<std::string> match_note_lines(const Match& match) {
    std::vector<std::string> lines;
    for (const TossupRecord& tossup : match.state().tossups) {
        if (!tossup.ended) continue;
        for (const TossupBuzz& buzz : tossup.buzzes) {
            // One buzz can give two lines, the late presses first and then the penalty.
            if (!buzz.then.empty()) {
                lines.push_back(fmt::format("Tossup {}: {} buzzed first; then {}.", tossup.number,
                                            player_with_side(buzz.player.number, match), late_presses_text(buzz.then, match)));
            }
            if (buzz.awarded != 0) {
                lines.push_back(fmt::format("Tossup {}: penalty, {:+} to the other team for the interruption by {}.",
                                            tossup.number, buzz.awarded, player_with_side(buzz.player.number, match)));
            }
        }
    }
    return lines;
}

std::string match_notes(const Match& match) {
    return fmt::format("{}", fmt::join(match_note_lines(match), "\n"));
}

}  // namespace tallix
