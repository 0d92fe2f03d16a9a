#pragma once
// What a match file's notes say beyond the score: who else pressed within
// half a second of each buzz and by how much (marked when the two presses'
// sources cannot tell them apart), and the penalties given to the other
// team. Match files have no place of their own for either.

#include <string>
#include <vector>

#include "game/match.hpp"

namespace tallix {

// "then PLAYER 7 (Blue) +12 ms, Ann (Red) +48 ms (too close to call)": the
// presses that lost to a buzz, named as `name` names a player.
std::string late_presses_text(const std::vector<LatePress>& then, const Match& match);

// One line per note, in tossup order.
std::vector<std::string> match_note_lines(const Match& match);
// The same, one per line.
std::string match_notes(const Match& match);

}  // namespace tallix
