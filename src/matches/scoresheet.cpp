/*
 * Renders a saved match as one HTML page by building a Match from its setup and entries and
 * walking the ended tossups. Competitors and their sorted players are first gathered into groups,
 * and the header, rows and final line go through those groups in the same order, which keeps the
 * columns lined up. Running totals are summed here from buzzes and bonuses, while the Final row
 * takes Match's own scores, so a change to scoring has to reach both.
 */
#include "matches/scoresheet.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <vector>

#include "matches/iso_time.hpp"
#include "matches/match_notes.hpp"

namespace tallix {

namespace {

// Printed on A4 or Letter, landscape; the screen shows the same.
constexpr std::string_view STYLE = R"(
@page { size: landscape; margin: 12mm; }
* { box-sizing: border-box; }
body { font: 11pt/1.3 "DejaVu Sans", Arial, sans-serif; color: #000; background: #fff; margin: 0 auto; max-width: 270mm; }
h1 { font-size: 16pt; margin: 0 0 2mm; }
.facts { margin: 0 0 4mm; }
table { border-collapse: collapse; width: 100%; }
th, td { border: 1px solid #000; padding: 1mm 1.5mm; text-align: center; }
th { font-size: 9pt; background: #eee; }
th.team { font-size: 11pt; }
td.tossup { font-weight: bold; }
td.total, th.total { font-weight: bold; border-right-width: 2px; }
td.power { font-weight: bold; }
td.neg { font-style: italic; }
tr.overtime td.tossup::after { content: " OT"; font-size: 8pt; }
tr.final td { border-top-width: 2px; font-weight: bold; }
.notes { margin-top: 4mm; font-size: 9pt; }
.notes li { margin: 0.5mm 0; }
.signatures { display: flex; gap: 8mm; margin-top: 10mm; }
.signatures div { flex: 1; border-top: 1px solid #000; padding-top: 1mm; font-size: 9pt; }
@media print { body { max-width: none; } }
)";

struct Group {
    Competitor competitor;
    std::vector<MatchPlayer> players;
};

// A wrong buzz that cost nothing gives 0, which sets it apart from the empty cell of a player who
// didn't buzz. A neg gives its points, such as -5.
std::string mark(const TossupBuzz& buzz) {
    if (buzz.result == BuzzResult::Wrong) return buzz.points != 0 ? fmt::format("{}", buzz.points) : "0";
    return fmt::format("{}", buzz.points);
}

}  // namespace

// Works in one pass over the input, so the & of a reference just written isn't escaped again.
// Other bytes are copied unchanged, which leaves UTF-8 names whole. Text must come through here
// only once, or its references would show as text on the page.
std::string html_escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out.push_back(c); break;
        }
    }
    return out;
}

std::string scoresheet_html(const MatchRecord& saved, std::chrono::minutes offset) {
    const Match match(saved.setup, saved.entries);
    const MatchSetup& setup = saved.setup;
    const MatchState& state = match.state();
    const ScoringRules& rules = setup.rules;

    std::vector<Group> groups;
    for (const Competitor& competitor : setup.competitors) {
        Group group{competitor, {}};
        for (const MatchPlayer& player : setup.players) {
            if (player.side == competitor.side) group.players.push_back(player);
        }
        std::sort(group.players.begin(), group.players.end(),
                  [](const MatchPlayer& a, const MatchPlayer& b) { return a.number < b.number; });
        groups.push_back(std::move(group));
    }

    std::string head_teams;
    std::string head_players;
    for (const Group& group : groups) {
        // The two extra columns are Bonus and Total, so 4 players give a span of 6. The final row
        // has to fill the same width, with one cell over 5 columns and one for the total.
        const std::size_t span = group.players.size() + 2;
        head_teams += fmt::format("<th class=\"team\" colspan=\"{}\">{}</th>", span, html_escaped(group.competitor.name));
        for (const MatchPlayer& player : group.players) {
            head_players += fmt::format("<th>{}</th>", html_escaped(player.name));
        }
        head_players += "<th>Bonus</th><th class=\"total\">Total</th>";
    }

    std::string rows;
    // Declared outside the loop so that totals carry from row to row. A side's first use starts it
    // at 0.
    std::map<Side, int> running;
    for (const TossupRecord& tossup : state.tossups) {
        if (!tossup.ended) continue;
        std::string cells = fmt::format("<td class=\"tossup\">{}</td>", tossup.number);
        for (const Group& group : groups) {
            const Side side = group.competitor.side;
            for (const MatchPlayer& player : group.players) {
                std::string cell;
                std::string kind;
                for (const TossupBuzz& buzz : tossup.buzzes) {
                    if (buzz.player.number != player.number) continue;
                    // A player has one cell per tossup, so a later buzz by the same player would
                    // replace the earlier mark, while the points below add up both.
                    cell = mark(buzz);
                    kind = buzz.result == BuzzResult::Power ? " class=\"power\"" : buzz.points < 0 ? " class=\"neg\"" : "";
                }
                cells += fmt::format("<td{}>{}</td>", kind, cell);
            }
            int points = 0;
            for (const TossupBuzz& buzz : tossup.buzzes) {
                if (buzz.player.side == side) points += buzz.points;
                // Awarded points go to the side that didn't buzz, and only with two competitors,
                // since otherwise there is no single other side. For an award of 4, that side
                // gains 4 on this row.
                if (buzz.awarded != 0 && buzz.player.side != side && setup.competitors.size() == 2) points += buzz.awarded;
            }
            std::string bonus;
            if (tossup.bonus_side == side && tossup.bonus_parts) {
                bonus = fmt::format("{}", *tossup.bonus_parts * rules.bonus_part_points);
                points += *tossup.bonus_parts * rules.bonus_part_points;
            }
            // With parts at 10 points, 2 answered by one team and 1 bounced back to the other, the
            // bonus cells read 20 and 10 bb. The plus sign is added only when the cell already
            // holds bonus points.
            if (tossup.bounceback_side == side && tossup.bounceback_parts) {
                bonus += fmt::format("{}{} bb", bonus.empty() ? "" : " + ", *tossup.bounceback_parts * rules.bonus_part_points);
                points += *tossup.bounceback_parts * rules.bonus_part_points;
            }
            running[side] += points;
            cells += fmt::format("<td>{}</td><td class=\"total\">{}</td>", bonus, running[side]);
        }
        rows += fmt::format("<tr{}>{}</tr>\n", tossup.overtime ? " class=\"overtime\"" : "", cells);
    }
    std::string final_cells = "<td class=\"tossup\">Final</td>";
    for (const Group& group : groups) {
        final_cells += fmt::format("<td colspan=\"{}\"></td><td class=\"total\">{}</td>", group.players.size() + 1,
                                   state.scores.at(group.competitor.side));
    }
    rows += fmt::format("<tr class=\"final\">{}</tr>\n", final_cells);

    std::string notes;
    for (const std::string& line : match_note_lines(match)) notes += fmt::format("<li>{}</li>", html_escaped(line));
    if (!notes.empty()) notes = fmt::format("<section class=\"notes\"><h2>Notes</h2><ul>{}</ul></section>", notes);

    std::vector<std::string> names;
    for (const Group& group : groups) names.push_back(group.competitor.name);
    const std::string title = fmt::format("{}", fmt::join(names, " vs "));
    std::string signatures = "<div>Moderator</div><div>Scorekeeper</div>";
    // Captain lines are left out with more than 4 competitors, and a player competing alone gets
    // none.
    if (groups.size() <= 4) {
        for (const Group& group : groups) {
            if (group.competitor.side.team) signatures += fmt::format("<div>Captain, {}</div>", html_escaped(group.competitor.name));
        }
    }
    // The page takes the first ten characters as the date and five from position 11 as the time,
    // so it depends on iso_time's layout.
    const std::string started = iso_time(setup.started, offset);
    // STYLE is passed as an argument because fmt would read its CSS braces as fields if it were
    // part of the format string. The header cells, rows, notes and signatures are already HTML and
    // must not be escaped again.
    return fmt::format(
        "<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>{}</title>\n<style>{}</style>\n"
        "</head>\n<body>\n<h1>{}</h1>\n<p class=\"facts\">Round {} · {} {} · {} rules ({}){}</p>\n"
        "<table>\n<thead><tr><th rowspan=\"2\">TU</th>{}</tr><tr>{}</tr></thead>\n<tbody>\n{}</tbody>\n</table>\n{}\n"
        "<div class=\"signatures\">{}</div>\n</body>\n</html>\n",
        html_escaped(title), STYLE, html_escaped(title), saved.round, started.substr(0, 10), started.substr(11, 5),
        html_escaped(setup.rules_name), html_escaped(scoring_summary(rules)), saved.finished ? "" : " · not finished",
        head_teams, head_players, rows, notes, signatures);
}

}  // namespace tallix
