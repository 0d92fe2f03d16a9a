#pragma once
// A match as Tallix keeps it for itself: what happened, in order, one line
// each (the rules, the teams and players, every buzz and ruling), so that an
// unfinished match opens again exactly as it was. Each line is a word and
// its fields, separated by tabs; a name comes last and may hold anything
// but a tab or a line break (names never have control characters).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "game/match.hpp"

namespace tallix {

// The version this Tallix writes; a file of a newer one is never opened or
// overwritten.
inline constexpr int MATCH_LOG_VERSION = 1;

// `offset`: the local time zone's, for the times written.
std::string write_match_log(const MatchRecord& match, std::chrono::minutes offset);

// The match, or why the text is not one this Tallix can open (damaged, or
// from a newer Tallix).
std::variant<MatchRecord, std::string> read_match_log(std::string_view text);

}  // namespace tallix
