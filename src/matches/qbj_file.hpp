#pragma once
// A two-team match as a QBJ file, the quiz bowl community's JSON format
// (the quizbowl/schema repository, version 2.1.1), laid out as the
// statistics programs that import match files look for it: one Tournament
// holding the scoring rules, the match under a phase and a round named by a
// bare number, the teams and players defined in the match itself, and
// answer types given by value in the players' counts.

#include <chrono>
#include <optional>
#include <string>

#include "matches/match_log.hpp"

namespace tallix {

inline constexpr std::string_view QBJ_VERSION = "2.1.1";

// The file's text; nothing unless the match is between two teams.
// `match_id`: the match's own, the same at every save (importers tell one
// match from another by it). `offset`: the local time zone's.
std::optional<std::string> qbj_file(const MatchRecord& match, std::string_view match_id, std::chrono::minutes offset);

}  // namespace tallix
