/*
 * Builds one JSON text from a saved two-team match by making a Match from its setup and entries
 * and formatting the resulting state piece by piece. Three objects come out, tournament, scoring
 * rules and match, tied together by ids: the tournament refers to the other two, and buzzes and
 * lineups refer to ids defined inside the match. The table of answer types is shared by all the
 * scoring parts: the rules list it, the players' counts are tallied against it and each buzz names
 * one of its ids. Tossups that haven't ended are left out of the counts and questions.
 */
#include "matches/qbj_file.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "matches/iso_time.hpp"
#include "matches/match_notes.hpp"
#include "plumbing/json_string.hpp"

namespace tallix {

namespace {

// One kind of buzz result. Its value and label are repeated in the players' counts, while a buzz
// refers to it by id, so the ids in the table must match the strings result_id returns.
struct AnswerType {
    std::string id;
    int value = 0;
    std::string label;
    std::string short_label;
};

// The answer types of the rules: a buzz's result is one of them.
std::vector<AnswerType> answer_types(const ScoringRules& rules) {
    std::vector<AnswerType> types;
    // Power and neg are listed only when the rules have them: power 15, correct 10, neg 0 and no
    // interruption award give Power, Correct and Wrong.
    if (rules.power > 0) types.push_back({"answer_power", rules.power, "Power", "P"});
    types.push_back({"answer_correct", rules.correct, "Correct", "C"});
    if (rules.neg != 0) types.push_back({"answer_neg", rules.neg, "Neg", "N"});
    // A wrong answer that cost nothing: after the question, or a second
    // team's; and Science Bowl's interruption, whose points go to the other
    // team (the match's notes say so).
    types.push_back({"answer_wrong", 0, "Wrong", "W"});
    if (rules.interruption_award != 0) types.push_back({"answer_interruption", 0, "Interrupt penalty", "Int"});
    return types;
}

std::string answer_type_json(const AnswerType& type) {
    return fmt::format(R"({{"type":"AnswerType","id":"{}","value":{},"label":{},"short_label":{},"awards_bonus":{}}})",
                       type.id, type.value, json_string(type.label), json_string(type.short_label), type.value > 0);
}

// The answer type of a buzz's result.
std::string result_id(const TossupBuzz& buzz, const ScoringRules& rules) {
    switch (buzz.result) {
        case BuzzResult::Power: return "answer_power";
        case BuzzResult::Correct: return "answer_correct";
        case BuzzResult::Wrong:
            // The order matters: lost points make a neg even if the other team was also awarded
            // some, and only a wrong buzz that cost nothing reaches the interruption test.
            if (buzz.points != 0) return "answer_neg";
            if (buzz.awarded != 0 && rules.interruption_award != 0) return "answer_interruption";
            return "answer_wrong";
        // An Open buzz leaves the switch and is written as answer_wrong, an id the table holds
        // under any rules.
        case BuzzResult::Open: break;
    }
    return "answer_wrong";
}

// The greatest number that divides every point value looked at. The gcd of 0 and a number is that
// number, so starting from 0 works and a value of 0 changes nothing: 15, 10, -5, 0 and 10 take the
// divisor to 15, 5, 5, 5 and 5. If all are 0, the result is raised to 1.
int divisor_of(const ScoringRules& rules) {
    int divisor = 0;
    for (const int value : {rules.power, rules.correct, rules.neg, rules.interruption_award, rules.bonus_part_points}) {
        divisor = std::gcd(divisor, std::abs(value));
    }
    return std::max(divisor, 1);
}

// Players keep their match number, and teams are numbered by their place in setup.competitors plus
// one. Definitions and references are both written through these functions, which keeps them in
// agreement.
std::string player_id(std::uint64_t number) { return fmt::format("player_{}", number); }
std::string team_id(std::size_t index) { return fmt::format("team_{}", index + 1); }

}  // namespace

std::optional<std::string> qbj_file(const MatchRecord& saved, std::string_view match_id, std::chrono::minutes offset) {
    const MatchSetup& setup = saved.setup;
    // The size test must come first, since the others index the first two competitors. A player
    // competing alone also means no file.
    if (setup.competitors.size() != 2 || !setup.competitors[0].side.team || !setup.competitors[1].side.team) {
        return std::nullopt;
    }
    const Match match(setup, saved.entries);
    const MatchState& state = match.state();
    const ScoringRules& rules = setup.rules;
    // These point into match's own state, which stays valid because match is const and lives until
    // the function returns.
    std::vector<const TossupRecord*> read;
    for (const TossupRecord& tossup : state.tossups) {
        if (tossup.ended) read.push_back(&tossup);
    }
    const auto regulation = static_cast<std::size_t>(
        std::count_if(read.begin(), read.end(), [](const TossupRecord* t) { return !t->overtime; }));
    const std::size_t overtime = read.size() - regulation;

    // Players by team, in number order.
    std::vector<std::vector<MatchPlayer>> rosters(2);
    for (const MatchPlayer& player : setup.players) {
        for (std::size_t team = 0; team < 2; ++team) {
            if (player.side == setup.competitors[team].side) rosters[team].push_back(player);
        }
    }
    for (auto& roster : rosters) {
        std::sort(roster.begin(), roster.end(), [](const MatchPlayer& a, const MatchPlayer& b) { return a.number < b.number; });
    }
    std::size_t largest_team = 1;
    for (const auto& roster : rosters) largest_team = std::max(largest_team, roster.size());

    const std::vector<AnswerType> types = answer_types(rules);
    std::vector<std::string> type_objects;
    for (const AnswerType& type : types) type_objects.push_back(answer_type_json(type));

    // If the rules set no tossup count, the number of regulation tossups that ended is used in its
    // place. Both count fields are equal either way.
    std::string rules_object = fmt::format(
        R"({{"type":"ScoringRules","id":"rules","name":{},"teams_per_match":2,"maximum_players_per_team":{},)"
        R"("regulation_tossup_count":{},"maximum_regulation_tossup_count":{},)",
        json_string(setup.rules_name), largest_team, rules.tossups > 0 ? rules.tossups : static_cast<int>(regulation),
        rules.tossups > 0 ? rules.tossups : static_cast<int>(regulation));
    // When ties stand, the overtime fields are left out. Otherwise the minimum is 3 for
    // ThreeTossupsThenSuddenDeath and 1 for anything else.
    if (rules.overtime != Overtime::TieStands) {
        rules_object += fmt::format(R"("minimum_overtime_question_count":{},"overtime_includes_bonuses":false,)",
                                    rules.overtime == Overtime::ThreeTossupsThenSuddenDeath ? 3 : 1);
    }
    // A bonus of 3 parts at 10 points gives a maximum score of 30, a divisor of 10 and 3 as both
    // the minimum and maximum number of parts.
    rules_object += fmt::format(
        R"("total_divisor":{},"maximum_bonus_score":{},"bonus_divisor":{},"minimum_parts_per_bonus":{},)"
        R"("maximum_parts_per_bonus":{},"points_per_bonus_part":{},"bonuses_bounce_back":{},"answer_types":[{}]}})",
        divisor_of(rules), rules.bonus_parts * rules.bonus_part_points, rules.bonus_part_points, rules.bonus_parts,
        rules.bonus_parts, rules.bonus_part_points, rules.bouncebacks, fmt::join(type_objects, ","));

    // Each team: its total, its players' counts and its lineups.
    std::vector<std::string> match_teams;
    for (std::size_t team = 0; team < 2; ++team) {
        const Side side = setup.competitors[team].side;
        int bounceback_points = 0;
        int overtime_gets = 0;
        for (const TossupRecord* tossup : read) {
            if (tossup->bounceback_side == side && tossup->bounceback_parts) {
                bounceback_points += *tossup->bounceback_parts * rules.bonus_part_points;
            }
            for (const TossupBuzz& buzz : tossup->buzzes) {
                const bool got = buzz.result == BuzzResult::Power || buzz.result == BuzzResult::Correct;
                if (got && tossup->overtime && buzz.player.side == side) ++overtime_gets;
            }
        }
        std::vector<std::string> players;
        for (const MatchPlayer& player : rosters[team]) {
            // A player is counted as hearing each ended tossup from first_tossup on: with tossups
            // 1 to 20 ended, one who starts at 5 heard 16.
            const auto heard = static_cast<std::size_t>(std::count_if(read.begin(), read.end(), [&](const TossupRecord* t) {
                return t->number >= player.first_tossup;
            }));
            std::vector<std::string> counts;
            for (const AnswerType& type : types) {
                if (type.value == 0) continue;  // importers drop them, or call the counts incomplete
                int number = 0;
                for (const TossupRecord* tossup : read) {
                    for (const TossupBuzz& buzz : tossup->buzzes) {
                        if (buzz.player.number == player.number && result_id(buzz, rules) == type.id) ++number;
                    }
                }
                counts.push_back(fmt::format(R"({{"number":{},"answer_type":{{"value":{},"label":{}}}}})", number,
                                             type.value, json_string(type.label)));
            }
            players.push_back(fmt::format(
                R"({{"player":{{"type":"Player","id":"{}","name":{}}},"tossups_heard":{},"answer_counts":[{}]}})",
                player_id(player.number), json_string(player.name), heard, fmt::join(counts, ",")));
        }
        // Who played from the first tossup, and each player who came later
        // (a phone that joined) from theirs, with everyone there by then.
        std::vector<std::string> lineups;
        std::vector<std::uint64_t> firsts;
        for (const MatchPlayer& player : rosters[team]) firsts.push_back(player.first_tossup);
        std::sort(firsts.begin(), firsts.end());
        // std::unique drops only neighbouring duplicates, so the sort has to come first. First
        // tossups 1, 1 and 5 leave 1 and 5, which gives one lineup at 1 with two players and one
        // at 5 with all three.
        firsts.erase(std::unique(firsts.begin(), firsts.end()), firsts.end());
        for (const std::uint64_t first : firsts) {
            std::vector<std::string> present;
            for (const MatchPlayer& player : rosters[team]) {
                if (player.first_tossup <= first) present.push_back(fmt::format(R"({{"$ref":"{}"}})", player_id(player.number)));
            }
            lineups.push_back(fmt::format(R"({{"first_question":{},"players":[{}],"reason":"{}"}})", first,
                                          fmt::join(present, ","), first == 1 ? "initial" : "segment_break"));
        }
        // The total is the one Match keeps, not a sum of the counts above. A side without a score
        // makes at() throw.
        std::string team_object = fmt::format(
            R"({{"team":{{"type":"Team","id":"{}","name":{}}},"forfeit_loss":false,"points":{},)", team_id(team),
            json_string(setup.competitors[team].name), state.scores.at(side));
        if (rules.bouncebacks) team_object += fmt::format(R"("bonus_bounceback_points":{},)", bounceback_points);
        if (overtime_gets > 0) team_object += fmt::format(R"("correct_tossups_without_bonuses":{},)", overtime_gets);
        team_object += fmt::format(R"("match_players":[{}],"lineups":[{}]}})", fmt::join(players, ","), fmt::join(lineups, ","));
        match_teams.push_back(std::move(team_object));
    }

    // Every tossup read, its buzzes in order and its bonus.
    std::vector<std::string> questions;
    for (const TossupRecord* tossup : read) {
        std::vector<std::string> buzzes;
        for (const TossupBuzz& buzz : tossup->buzzes) {
            const std::size_t team = buzz.player.side == setup.competitors[0].side ? 0 : 1;
            buzzes.push_back(fmt::format(
                R"({{"team":{{"$ref":"{}"}},"player":{{"$ref":"{}"}},"buzz_position":{{"time":"{}"}},"result":{{"$ref":"{}"}}}})",
                team_id(team), player_id(buzz.player.number), iso_time(buzz.at, offset), result_id(buzz, rules)));
        }
        std::string question = fmt::format(R"({{"question_number":{},"buzzes":[{}])", tossup->number, fmt::join(buzzes, ","));
        // This tests that a bonus result is present, not that it is above zero: a bonus with 0
        // parts answered is still written, with its parts at 0.
        if (tossup->bonus_parts) {
            // Which parts were answered is not known, only how many.
            std::vector<std::string> parts;
            const int answered = *tossup->bonus_parts;
            const int bounced = tossup->bounceback_parts.value_or(0);
            // Answered parts are placed first and bounced ones right after them, so no part counts
            // for both teams. With 3 parts at 10 points, 1 answered and 1 bounced, the controlled
            // points are 10, 0, 0 and the bounceback points 0, 10, 0.
            for (int part = 0; part < rules.bonus_parts; ++part) {
                const int controlled = part < answered ? rules.bonus_part_points : 0;
                std::string object = fmt::format(R"({{"controlled_points":{})", controlled);
                if (rules.bouncebacks) {
                    const bool bounced_here = part >= answered && part < answered + bounced;
                    object += fmt::format(R"(,"bounceback_points":{})", bounced_here ? rules.bonus_part_points : 0);
                }
                parts.push_back(object + "}");
            }
            question += fmt::format(R"(,"bonus":{{"parts":[{}]}})", fmt::join(parts, ","));
        }
        questions.push_back(question + "}");
    }

    // The notes hold names and line breaks, so they must pass through json_string. With no notes,
    // the field is left out.
    const std::string notes = match_notes(match);
    std::string match_object = fmt::format(R"({{"type":"Match","id":"{}","tossups_read":{},"overtime_tossups_read":{},)",
                                           match_id, read.size(), overtime);
    if (!notes.empty()) match_object += fmt::format(R"("notes":{},)", json_string(notes));
    match_object += fmt::format(R"("match_teams":[{}],"match_questions":[{}]}})", fmt::join(match_teams, ","),
                                fmt::join(questions, ","));

    const std::string round = fmt::format("{}", saved.round);
    // The references here must equal the ids in the other two objects: rules for the scoring rules
    // and match_id for the match.
    const std::string tournament = fmt::format(
        R"({{"type":"Tournament","id":"tournament","name":{},"scoring_rules":{{"$ref":"rules"}},)"
        R"("phases":[{{"type":"Phase","id":"phase","name":"Tallix","rounds":[{{"type":"Round","id":"round_{}","name":"{}",)"
        R"("matches":[{{"$ref":"{}"}}]}}]}}]}})",
        json_string(fmt::format("Matches kept by Tallix, {}", iso_time(setup.started, offset).substr(0, 10))), round,
        round, match_id);
    return fmt::format("{{\"version\":\"{}\",\"objects\":[\n{},\n{},\n{}\n]}}\n", QBJ_VERSION, tournament, rules_object,
                       match_object);
}

}  // namespace tallix
