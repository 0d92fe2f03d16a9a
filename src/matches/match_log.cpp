/*
 * Writes a match as lines of tab-separated fields and reads it back. write_match_log puts the
 * version first, then the setup, then the entries in their order, and "finished" last.
 * read_match_log goes through the lines once, filling a record, and at the first one that does not
 * fit it returns a reason instead. The small functions before them hold the words and the number
 * parsing. A word changed in the writer has to change in the reader too, and files already written
 * keep the old one.
 */
#include "matches/match_log.hpp"

#include <fmt/format.h>

#include <charconv>
#include <vector>

#include "matches/iso_time.hpp"

namespace tallix {

namespace {

constexpr std::string_view MAGIC = "tallix-match";

const char* overtime_word(Overtime overtime) {
    switch (overtime) {
        case Overtime::TieStands: return "tie-stands";
        case Overtime::SuddenDeath: return "sudden-death";
        case Overtime::ThreeTossupsThenSuddenDeath: return "three-then-sudden-death";
    }
    return "sudden-death";
}

// Gives two fields, so a competitor line has four in all and a player line six, the counts the
// reader asks for.
std::string side_fields(const Side& side) {
    return side.team ? fmt::format("team\t{}", *side.team) : fmt::format("player\t{}", side.player);
}

const char* entry_word(MatchEntry::Kind kind) {
    switch (kind) {
        case MatchEntry::Kind::Buzz: return "buzz";
        case MatchEntry::Kind::Power: return "power";
        case MatchEntry::Kind::Correct: return "correct";
        case MatchEntry::Kind::Wrong: return "wrong";
        case MatchEntry::Kind::Interruption: return "interruption";
        case MatchEntry::Kind::Bonus: return "bonus";
        case MatchEntry::Kind::Bounceback: return "bounceback";
        case MatchEntry::Kind::Next: return "next";
        case MatchEntry::Kind::End: return "end";
    }
    return "";
}

// There is one field more than there are tabs, so even an empty line gives one, and the reader may
// take f[0] unchecked. The fields are views into the line and copy nothing.
std::vector<std::string_view> fields_of(std::string_view line) {
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t tab = line.find('\t');
        fields.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos) return fields;
        line.remove_prefix(tab + 1);
    }
}

// The whole text has to be the number: "12x" and "" give nothing. A minus is accepted for a signed
// type and refused for an unsigned one, so "-5" can be points but not a player.
template <class Number>
std::optional<Number> number(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<Side> read_side(std::string_view kind, std::string_view value) {
    const auto n = number<std::uint64_t>(value);
    if (!n) return std::nullopt;
    if (kind == "team") return Side{static_cast<std::size_t>(*n), 0};
    if (kind == "player") return Side{std::nullopt, *n};
    return std::nullopt;
}

}  // namespace

std::string write_match_log(const MatchRecord& match, std::chrono::minutes offset) {
    const MatchSetup& setup = match.setup;
    const ScoringRules& rules = setup.rules;
    std::string text = fmt::format("{}\t{}\n", MAGIC, MATCH_LOG_VERSION);
    // The word and its ten values are the eleven fields the reader asks for, so one value more
    // here would make it refuse the line.
    text += fmt::format("rules\t{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}\n", rules.power, rules.correct, rules.neg,
                        rules.interruption_award, rules.bonus_parts, rules.bonus_part_points, rules.bouncebacks ? 1 : 0,
                        rules.tossups, overtime_word(rules.overtime), setup.rules_name);
    // The offset shapes how times look and not which moments they are; the reader keeps the moment
    // and drops the offset.
    text += fmt::format("started\t{}\n", iso_time(setup.started, offset));
    text += fmt::format("round\t{}\n", match.round);
    for (const Competitor& competitor : setup.competitors) {
        text += fmt::format("competitor\t{}\t{}\n", side_fields(competitor.side), competitor.name);
    }
    for (const MatchPlayer& player : setup.players) {
        text += fmt::format("player\t{}\t{}\t{}\t{}\n", player.number, side_fields(player.side), player.first_tossup,
                            player.name);
    }
    for (const MatchEntry& entry : match.entries) {
        switch (entry.kind) {
            case MatchEntry::Kind::Buzz:
                text += fmt::format("buzz\t{}\t{}\t{}\n", entry.player, iso_time(entry.at, offset),
                                    entry.interruption ? "interruption" : "read");
                // Late presses follow their buzz directly, since the reader adds them to the entry
                // before. The gap keeps one decimal: 3.14 is read back as 3.1.
                for (const LatePress& late : entry.then) {
                    text += fmt::format("then\t{}\t{:.1f}\t{}\n", late.player, late.gap_ms, late.too_close ? "close" : "clear");
                }
                break;
            case MatchEntry::Kind::Bonus:
            case MatchEntry::Kind::Bounceback: text += fmt::format("{}\t{}\n", entry_word(entry.kind), entry.parts); break;
            default: text += fmt::format("{}\n", entry_word(entry.kind)); break;
        }
    }
    // Last, because the reader refuses any line after it.
    if (match.finished) text += "finished\n";
    return text;
}

std::variant<MatchRecord, std::string> read_match_log(std::string_view text) {
    MatchRecord match;
    std::size_t line_number = 0;
    bool started = false;
    // Captures the line number by reference, so the message names the line reached at the time of
    // the call.
    const auto damaged = [&](std::string_view why) {
        return std::variant<MatchRecord, std::string>(fmt::format("line {}: {}", line_number, why));
    };
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) {
            ++line_number;
            return damaged("the file ends in the middle of a line");
        }
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        ++line_number;
        const std::vector<std::string_view> f = fields_of(line);
        const std::string_view word = f[0];
        if (line_number == 1) {
            if (word != MAGIC || f.size() != 2) return damaged("not a Tallix match");
            const auto version = number<int>(f[1]);
            if (!version) return damaged("not a Tallix match");
            // Returned before any other line is read, as a newer version may hold lines unknown
            // here.
            if (*version > MATCH_LOG_VERSION) return fmt::format("written by a newer Tallix (version {})", *version);
            continue;
        }
        if (match.finished) return damaged("something after the match finished");
        // Each branch asks for its word and an exact count of fields; a known word with another
        // count falls through to the unknown line at the end.
        if (word == "rules" && f.size() == 11) {
            ScoringRules& rules = match.setup.rules;
            const auto power = number<int>(f[1]), correct = number<int>(f[2]), neg = number<int>(f[3]);
            const auto award = number<int>(f[4]), parts = number<int>(f[5]), part = number<int>(f[6]);
            const auto bounce = number<int>(f[7]), tossups = number<int>(f[8]);
            // The parts have to be 0 to 9 and the tossups not negative, while the points may have
            // either sign. The chain stops at the first missing value, so none is dereferenced.
            if (!power || !correct || !neg || !award || !parts || !part || !bounce || !tossups || *parts < 0 ||
                *parts > 9 || *tossups < 0) {
                return damaged("rules that are not numbers");
            }
            // SuddenDeath stands unless f[9] names another overtime below; a word that is none of
            // the three is refused.
            rules = ScoringRules{*power, *correct, *neg, *award, *parts, *part, *bounce != 0, *tossups, Overtime::SuddenDeath};
            if (f[9] == "tie-stands") {
                rules.overtime = Overtime::TieStands;
            } else if (f[9] == "three-then-sudden-death") {
                rules.overtime = Overtime::ThreeTossupsThenSuddenDeath;
            } else if (f[9] != "sudden-death") {
                return damaged("an unknown overtime");
            }
            match.setup.rules_name = std::string(f[10]);
        } else if (word == "started" && f.size() == 2) {
            const auto at = read_iso_time(f[1]);
            if (!at) return damaged("a time that is not one");
            match.setup.started = at->at;
            // Noted apart, because the time itself cannot tell a missing line from a given one.
            started = true;
        } else if (word == "round" && f.size() == 2) {
            const auto round = number<std::uint64_t>(f[1]);
            if (!round) return damaged("a round that is not a number");
            match.round = *round;
        } else if (word == "competitor" && f.size() == 4) {
            const auto side = read_side(f[1], f[2]);
            if (!side) return damaged("a competitor that is neither team nor player");
            match.setup.competitors.push_back({*side, std::string(f[3])});
        } else if (word == "player" && f.size() == 6) {
            const auto player = number<std::uint64_t>(f[1]);
            const auto side = read_side(f[2], f[3]);
            const auto first = number<std::uint64_t>(f[4]);
            if (!player || !side || !first) return damaged("a player that is not one");
            match.setup.players.push_back({*player, std::string(f[5]), *side, *first});
        } else if (word == "buzz" && f.size() == 4) {
            const auto player = number<std::uint64_t>(f[1]);
            const auto at = read_iso_time(f[2]);
            if (!player || !at || (f[3] != "interruption" && f[3] != "read")) return damaged("a buzz that is not one");
            MatchEntry entry;
            entry.kind = MatchEntry::Kind::Buzz;
            entry.player = *player;
            entry.at = at->at;
            entry.interruption = f[3] == "interruption";
            match.entries.push_back(std::move(entry));
        } else if (word == "then" && f.size() == 4) {
            const auto player = number<std::uint64_t>(f[1]);
            const auto gap = number<double>(f[2]);
            // empty() is asked before back(), which needs an entry. A late press after a ruling is
            // refused, as the last entry is then no longer a buzz.
            if (!player || !gap || match.entries.empty() || match.entries.back().kind != MatchEntry::Kind::Buzz ||
                (f[3] != "close" && f[3] != "clear")) {
                return damaged("a late press that is not one");
            }
            match.entries.back().then.push_back({*player, *gap, f[3] == "close"});
        } else if ((word == "bonus" || word == "bounceback") && f.size() == 2) {
            const auto parts = number<int>(f[1]);
            // The limit comes from the rules read so far, so the rules line has to come before the
            // entries: with three parts to a bonus, a 4 is refused.
            if (!parts || *parts < 0 || *parts > match.setup.rules.bonus_parts) return damaged("bonus parts that are not");
            MatchEntry entry;
            entry.kind = word == "bonus" ? MatchEntry::Kind::Bonus : MatchEntry::Kind::Bounceback;
            entry.parts = *parts;
            match.entries.push_back(std::move(entry));
        } else if (f.size() == 1 && (word == "power" || word == "correct" || word == "wrong" || word == "interruption" ||
                                     word == "next" || word == "end")) {
            MatchEntry entry;
            // The condition above lets six words in, so the last case can only be "end".
            entry.kind = word == "power"          ? MatchEntry::Kind::Power
                         : word == "correct"      ? MatchEntry::Kind::Correct
                         : word == "wrong"        ? MatchEntry::Kind::Wrong
                         : word == "interruption" ? MatchEntry::Kind::Interruption
                         : word == "next"         ? MatchEntry::Kind::Next
                                                  : MatchEntry::Kind::End;
            match.entries.push_back(std::move(entry));
        } else if (word == "finished" && f.size() == 1) {
            match.finished = true;
        } else {
            return damaged(fmt::format("an unknown line \"{}\"", word));
        }
    }
    if (line_number == 0) return std::string("an empty file");
    // A log cut at the end of a line passes the loop, so the least a match needs is asked for
    // here. Rules, round and players may be missing and keep their defaults.
    if (!started || match.setup.competitors.empty()) return std::string("no start or no competitors");
    return match;
}

}  // namespace tallix
