#pragma once
// A match as a printable scoresheet: one self-contained HTML page (no
// outside resource) laid out as the paper scoresheets of tournaments are:
// a row per tossup; for each team a column per player, its bonus and its
// running total; the presses that lost by moments as notes; and lines to
// sign.

#include <chrono>
#include <string>

#include "matches/match_log.hpp"

namespace tallix {

std::string scoresheet_html(const MatchRecord& match, std::chrono::minutes offset);

// `text` with &, <, >, " and ' written as HTML's character references.
std::string html_escaped(std::string_view text);

}  // namespace tallix
