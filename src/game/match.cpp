#include "game/match.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace tallix {

namespace {

TossupRecord tossup_numbered(std::uint64_t number, bool overtime) {
    TossupRecord tossup;
    tossup.number = number;
    tossup.overtime = overtime;
    return tossup;
}

TossupBuzz* last_open(TossupRecord& tossup) {
    for (auto it = tossup.buzzes.rbegin(); it != tossup.buzzes.rend(); ++it) {
        if (it->result == BuzzResult::Open) return &*it;
    }
    return nullptr;
}

const TossupBuzz* last_open(const TossupRecord& tossup) {
    return last_open(const_cast<TossupRecord&>(tossup));
}

TossupBuzz* last_wrong(TossupRecord& tossup) {
    for (auto it = tossup.buzzes.rbegin(); it != tossup.buzzes.rend(); ++it) {
        if (it->result == BuzzResult::Wrong) return &*it;
    }
    return nullptr;
}

bool any_correct(const TossupRecord& tossup) {
    return std::any_of(tossup.buzzes.begin(), tossup.buzzes.end(), [](const TossupBuzz& buzz) {
        return buzz.result == BuzzResult::Power || buzz.result == BuzzResult::Correct;
    });
}

// "1 part", "3 parts"
std::string parts_text(int parts) { return fmt::format("{} part{}", parts, parts == 1 ? "" : "s"); }

std::string signed_points(int points) { return fmt::format("{:+}", points); }

}  // namespace

bool is_ruling(MatchEntry::Kind kind) {
    return kind != MatchEntry::Kind::Buzz && kind != MatchEntry::Kind::End;
}

bool TossupRecord::dead() const {
    return ended && !any_correct(*this);
}

Match::Match(MatchSetup setup, std::vector<MatchEntry> entries)
    : setup_(std::move(setup)), entries_(std::move(entries)) {
    replay();
}

void Match::add_player(MatchPlayer player) {
    if (this->player(player.number) == nullptr) setup_.players.push_back(std::move(player));
}

const MatchPlayer* Match::player(std::uint64_t number) const {
    const auto found = std::find_if(setup_.players.begin(), setup_.players.end(),
                                    [&](const MatchPlayer& p) { return p.number == number; });
    return found == setup_.players.end() ? nullptr : &*found;
}

std::string Match::name_of(const Side& side) const {
    for (const Competitor& competitor : setup_.competitors) {
        if (competitor.side == side) return competitor.name;
    }
    if (const MatchPlayer* known = player(side.player); known && !side.team) return known->name;
    return fmt::format("Player {}", side.player);
}

void Match::buzz(std::uint64_t player, WallTime at, bool question_read) {
    if (state_.ended) return;
    MatchEntry entry;
    entry.kind = MatchEntry::Kind::Buzz;
    entry.player = player;
    entry.at = at;
    entry.interruption = !question_read;
    entries_.push_back(std::move(entry));
    replay();
}

void Match::late_press(LatePress press) {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (it->kind != MatchEntry::Kind::Buzz) continue;
        it->then.push_back(press);
        replay();
        return;
    }
}

std::optional<std::uint64_t> Match::open_buzz() const {
    if (state_.ended) return std::nullopt;
    const TossupBuzz* open = last_open(tossup());
    if (open == nullptr) return std::nullopt;
    return open->player.number;
}

std::vector<Side> Match::sides_out() const {
    std::vector<Side> out;
    if (state_.ended) return out;
    for (const TossupBuzz& buzz : tossup().buzzes) {
        if (buzz.result == BuzzResult::Wrong) out.push_back(buzz.player.side);
    }
    return out;
}

std::optional<Side> Match::bonus_waiting() const {
    if (state_.ended) return std::nullopt;
    const TossupRecord& current = tossup();
    if (current.bonus_side && !current.bonus_parts) return current.bonus_side;
    if (current.bounceback_side && !current.bounceback_parts) return current.bounceback_side;
    return std::nullopt;
}

std::optional<std::string> Match::cannot_move_on() const {
    if (open_buzz()) return "Rule the buzz first: C correct, W power, X wrong.";
    if (const auto waiting = bonus_waiting()) {
        const TossupRecord& current = tossup();
        const int parts = current.bonus_parts ? setup_.rules.bonus_parts - *current.bonus_parts : setup_.rules.bonus_parts;
        return fmt::format("Score the {} for {} first: keys 0-{}.", current.bonus_parts ? "bounceback" : "bonus",
                           name_of(*waiting), parts);
    }
    return std::nullopt;
}

RulingOutcome Match::correct(bool power) {
    if (state_.ended) return {false, {"The match has ended: N starts a new one."}};
    if (power && setup_.rules.power <= 0) return {false, {"These rules have no powers: C for a correct answer."}};
    const TossupBuzz* open = last_open(tossup());
    if (open == nullptr) return {false, {"Nobody has the floor to rule on."}};
    const MatchPlayer answered = open->player;
    MatchEntry entry;
    entry.kind = power ? MatchEntry::Kind::Power : MatchEntry::Kind::Correct;
    RulingOutcome outcome = add(std::move(entry));
    const int points = power ? setup_.rules.power : setup_.rules.correct;
    std::string line = fmt::format("--- {}: {} {}.", power ? "Power" : "Correct", name_of(answered.side),
                                   signed_points(points));
    if (answered.side.team) line = fmt::format("--- {}: {} ({}) {}.", power ? "Power" : "Correct", answered.name,
                                               name_of(answered.side), signed_points(points));
    if (!state_.ended && tossup().bonus_side) {
        line += fmt::format(" Bonus for {}: keys 0-{}.", name_of(*tossup().bonus_side), setup_.rules.bonus_parts);
    }
    outcome.lines.insert(outcome.lines.begin(), line);
    return outcome;
}

RulingOutcome Match::wrong() {
    if (state_.ended) return {false, {}};
    const TossupBuzz* open = last_open(tossup());
    if (open == nullptr) return {false, {}};
    const MatchPlayer answered = open->player;
    MatchEntry entry;
    entry.kind = MatchEntry::Kind::Wrong;
    RulingOutcome outcome = add(std::move(entry));
    for (const TossupBuzz& buzz : state_.tossups.back().buzzes) {
        if (buzz.result != BuzzResult::Wrong || buzz.player.number != answered.number) continue;
        if (buzz.points != 0) {
            outcome.lines.insert(outcome.lines.begin(),
                                 fmt::format("    Interruption: {} {} (I if the question had been read).",
                                             name_of(answered.side), signed_points(buzz.points)));
        } else if (buzz.awarded != 0) {
            outcome.lines.insert(outcome.lines.begin(),
                                 fmt::format("    Interruption: {} to the other team (I if the question had been read).",
                                             signed_points(buzz.awarded)));
        }
    }
    return outcome;
}

RulingOutcome Match::turn_interruption() {
    if (state_.ended) return {false, {"The match has ended: N starts a new one."}};
    const TossupBuzz* wrong = last_wrong(state_.tossups.back());
    if (wrong == nullptr) return {false, {"No wrong answer on this tossup to call an interruption."}};
    const bool now_interruption = !wrong->interruption;
    const MatchPlayer answered = wrong->player;
    const std::uint64_t number = state_.tossups.back().number;
    MatchEntry entry;
    entry.kind = MatchEntry::Kind::Interruption;
    // Adding a ruling replays the match: nothing of the old state is read after it.
    RulingOutcome outcome = add(std::move(entry));
    const TossupBuzz* turned = last_wrong(state_.tossups.back());
    const int points = turned ? turned->points + turned->awarded : 0;
    const std::string effect = points == 0              ? "no penalty"
                               : turned->points != 0    ? fmt::format("{} {}", name_of(answered.side), signed_points(points))
                                                        : fmt::format("{} to the other team", signed_points(points));
    outcome.lines.insert(outcome.lines.begin(),
                         fmt::format("    Tossup {}: {}'s wrong answer {} an interruption: {}.", number, answered.name,
                                     now_interruption ? "counts as" : "no longer counts as", effect));
    return outcome;
}

RulingOutcome Match::bonus(int parts) {
    if (state_.ended) return {false, {"The match has ended: N starts a new one."}};
    const auto waiting = bonus_waiting();
    if (!waiting) return {false, {"No bonus to score now."}};
    const TossupRecord& current = tossup();
    const bool bounceback = current.bonus_parts.has_value();
    const int most = bounceback ? setup_.rules.bonus_parts - *current.bonus_parts : setup_.rules.bonus_parts;
    if (parts < 0 || parts > most) {
        return {false, {fmt::format("The {} has {}: keys 0-{}.", bounceback ? "bounceback" : "bonus", parts_text(most), most)}};
    }
    MatchEntry entry;
    entry.kind = bounceback ? MatchEntry::Kind::Bounceback : MatchEntry::Kind::Bonus;
    entry.parts = parts;
    const Side side = *waiting;
    RulingOutcome outcome = add(std::move(entry));
    std::string line = fmt::format("--- {}: {} {} ({} of {}).", bounceback ? "Bounceback" : "Bonus", name_of(side),
                                   parts * setup_.rules.bonus_part_points, parts, parts_text(most));
    if (const auto next = bonus_waiting()) {
        line += fmt::format(" Bounceback for {}: keys 0-{}.", name_of(*next), most - parts);
    }
    outcome.lines.insert(outcome.lines.begin(), line);
    return outcome;
}

RulingOutcome Match::next_tossup() {
    if (state_.ended) return {false, {}};
    if (auto reason = cannot_move_on()) return {false, {*reason}};
    const TossupRecord ending = tossup();
    MatchEntry entry;
    entry.kind = MatchEntry::Kind::Next;
    RulingOutcome outcome = add(std::move(entry));
    if (ending.buzzes.empty() || !any_correct(ending)) {
        outcome.lines.insert(outcome.lines.begin(), fmt::format("--- Tossup {} dead.", ending.number));
    }
    return outcome;
}

RulingOutcome Match::end() {
    if (state_.ended) return {false, {}};
    MatchEntry entry;
    entry.kind = MatchEntry::Kind::End;
    return add(std::move(entry));
}

RulingOutcome Match::undo() {
    const auto last = std::find_if(entries_.rbegin(), entries_.rend(),
                                   [](const MatchEntry& entry) { return is_ruling(entry.kind); });
    if (last == entries_.rend() || state_.ended) return {false, {"Nothing to undo."}};
    const std::size_t index = static_cast<std::size_t>(entries_.rend() - last) - 1;
    const MatchEntry undone = entries_[index];
    entries_.resize(index);
    replay();
    const TossupRecord& now = tossup();
    std::string what;
    switch (undone.kind) {
        case MatchEntry::Kind::Power:
        case MatchEntry::Kind::Correct:
        case MatchEntry::Kind::Wrong: {
            const TossupBuzz* buzz = last_open(state_.tossups.back());
            const std::string whose = buzz ? buzz->player.name : std::string("the player");
            const char* ruling = undone.kind == MatchEntry::Kind::Wrong ? "wrong answer" : undone.kind == MatchEntry::Kind::Power ? "power" : "correct answer";
            what = fmt::format("{}'s {} on tossup {}", whose, ruling, now.number);
            break;
        }
        case MatchEntry::Kind::Interruption: what = fmt::format("the interruption call on tossup {}", now.number); break;
        case MatchEntry::Kind::Bonus: what = fmt::format("the bonus on tossup {} ({} parts)", now.number, undone.parts); break;
        case MatchEntry::Kind::Bounceback:
            what = fmt::format("the bounceback on tossup {} ({} parts)", now.number, undone.parts);
            break;
        case MatchEntry::Kind::Next: what = fmt::format("the end of tossup {}", now.number); break;
        case MatchEntry::Kind::Buzz:
        case MatchEntry::Kind::End: break;
    }
    return {true, {fmt::format("Undone: {}.", what), score_line()}};
}

RulingOutcome Match::add(MatchEntry entry) {
    const bool was_overtime = state_.overtime;
    entries_.push_back(std::move(entry));
    replay();
    RulingOutcome outcome{true, {}};
    if (state_.ended) {
        std::vector<const Competitor*> order;
        for (const Competitor& competitor : setup_.competitors) order.push_back(&competitor);
        std::vector<std::string> scores;
        for (const Competitor* competitor : order) {
            scores.push_back(fmt::format("{} {}", competitor->name, state_.scores[competitor->side]));
        }
        const auto best = std::max_element(order.begin(), order.end(), [&](const Competitor* a, const Competitor* b) {
            return state_.scores[a->side] < state_.scores[b->side];
        });
        const int top = best == order.end() ? 0 : state_.scores[(*best)->side];
        const auto leaders = std::count_if(order.begin(), order.end(),
                                           [&](const Competitor* c) { return state_.scores[c->side] == top; });
        const std::string result = order.empty() ? "" : leaders > 1 ? " — a tie" : fmt::format(" — {} wins", (*best)->name);
        outcome.lines.push_back(fmt::format("Match ended: {}{}.", fmt::join(scores, ", "), result));
        return outcome;
    }
    if (state_.overtime && !was_overtime) {
        const char* how = setup_.rules.overtime == Overtime::ThreeTossupsThenSuddenDeath
                              ? "three tossups without bonuses, then sudden death"
                              : "tossups without bonuses until the score changes";
        outcome.lines.push_back(fmt::format("Tied after regulation — overtime: {}.", how));
    }
    outcome.lines.push_back(score_line());
    return outcome;
}

std::string Match::score_line() const {
    std::vector<std::string> scores;
    for (const Competitor& competitor : setup_.competitors) {
        const auto found = state_.scores.find(competitor.side);
        scores.push_back(fmt::format("{} {}", competitor.name, found == state_.scores.end() ? 0 : found->second));
    }
    const TossupRecord& current = state_.tossups.back();
    std::string when;
    if (current.ended || (current.buzzes.empty() && current.number > 1 && !current.bonus_side)) {
        // Between tossups: the last one ended.
        const std::uint64_t last = current.ended ? current.number : current.number - 1;
        when = fmt::format("after tossup {}", last);
    } else {
        when = fmt::format("tossup {}", current.number);
    }
    if (current.overtime) when += " (overtime)";
    return fmt::format("Score: {} — {}", fmt::join(scores, ", "), when);
}

void Match::replay() {
    const ScoringRules& rules = setup_.rules;
    state_ = MatchState{};
    for (const Competitor& competitor : setup_.competitors) state_.scores[competitor.side] = 0;
    state_.tossups.push_back(TossupRecord{});
    std::uint64_t overtime_tossups = 0;

    const auto other_side = [&](const Side& side) -> std::optional<Side> {
        if (setup_.competitors.size() != 2) return std::nullopt;
        return setup_.competitors[0].side == side ? setup_.competitors[1].side : setup_.competitors[0].side;
    };
    const auto tied = [&] {
        int top = 0;
        int leaders = 0;
        bool first = true;
        for (const auto& [side, score] : state_.scores) {
            if (first || score > top) {
                top = score;
                leaders = 1;
                first = false;
            } else if (score == top) {
                ++leaders;
            }
        }
        return leaders > 1;
    };
    const auto sudden_death = [&] {
        if (!state_.overtime) return false;
        return rules.overtime == Overtime::SuddenDeath || overtime_tossups >= 3;
    };
    // In sudden death the first change in the score ends the match, and the
    // tossup it came on.
    const auto settle_sudden_death = [&](TossupRecord& tossup) {
        if (!sudden_death() || tied()) return;
        tossup.ended = true;
        state_.ended = true;
    };
    // Regulation is over: overtime on a tie where the rules have one, else the end.
    const auto regulation_over = [&] {
        if (!state_.overtime && tied() && rules.overtime != Overtime::TieStands) {
            state_.overtime = true;
        } else {
            state_.ended = true;
        }
    };
    const auto wrong_points = [&](TossupBuzz& buzz, bool first) {
        buzz.points = 0;
        buzz.awarded = 0;
        if (!first || !buzz.interruption) return;
        if (rules.neg != 0) buzz.points = rules.neg;
        if (rules.interruption_award != 0 && other_side(buzz.player.side)) buzz.awarded = rules.interruption_award;
    };
    const auto apply = [&](const TossupBuzz& buzz, int sign) {
        state_.scores[buzz.player.side] += sign * buzz.points;
        if (buzz.awarded != 0) {
            if (const auto other = other_side(buzz.player.side)) state_.scores[*other] += sign * buzz.awarded;
        }
    };

    for (const MatchEntry& entry : entries_) {
        if (state_.ended) break;
        TossupRecord& tossup = state_.tossups.back();
        switch (entry.kind) {
            case MatchEntry::Kind::Buzz: {
                TossupBuzz buzz;
                if (const MatchPlayer* known = player(entry.player)) {
                    buzz.player = *known;
                } else {
                    buzz.player = MatchPlayer{entry.player, fmt::format("Player {}", entry.player), Side{std::nullopt, entry.player}};
                }
                buzz.at = entry.at;
                buzz.interruption = entry.interruption;
                buzz.then = entry.then;
                tossup.buzzes.push_back(std::move(buzz));
                break;
            }
            case MatchEntry::Kind::Power:
            case MatchEntry::Kind::Correct: {
                TossupBuzz* buzz = last_open(tossup);
                if (buzz == nullptr) break;
                const bool power = entry.kind == MatchEntry::Kind::Power;
                buzz->result = power ? BuzzResult::Power : BuzzResult::Correct;
                buzz->points = power ? rules.power : rules.correct;
                apply(*buzz, 1);
                if (!tossup.overtime) tossup.bonus_side = buzz->player.side;
                settle_sudden_death(tossup);
                break;
            }
            case MatchEntry::Kind::Wrong: {
                TossupBuzz* buzz = last_open(tossup);
                if (buzz == nullptr) break;
                buzz->result = BuzzResult::Wrong;
                wrong_points(*buzz, buzz == &tossup.buzzes.front());
                apply(*buzz, 1);
                settle_sudden_death(tossup);
                break;
            }
            case MatchEntry::Kind::Interruption: {
                TossupBuzz* buzz = last_wrong(tossup);
                if (buzz == nullptr) break;
                apply(*buzz, -1);
                buzz->interruption = !buzz->interruption;
                wrong_points(*buzz, buzz == &tossup.buzzes.front());
                apply(*buzz, 1);
                settle_sudden_death(tossup);
                break;
            }
            case MatchEntry::Kind::Bonus:
                if (!tossup.bonus_side) break;
                tossup.bonus_parts = entry.parts;
                state_.scores[*tossup.bonus_side] += entry.parts * rules.bonus_part_points;
                if (rules.bouncebacks && entry.parts < rules.bonus_parts) tossup.bounceback_side = other_side(*tossup.bonus_side);
                break;
            case MatchEntry::Kind::Bounceback:
                if (!tossup.bounceback_side) break;
                tossup.bounceback_parts = entry.parts;
                state_.scores[*tossup.bounceback_side] += entry.parts * rules.bonus_part_points;
                break;
            case MatchEntry::Kind::Next: {
                tossup.ended = true;
                const std::uint64_t number = tossup.number;
                if (tossup.overtime) ++overtime_tossups;
                if (!state_.overtime && rules.tossups > 0 && number >= static_cast<std::uint64_t>(rules.tossups)) {
                    regulation_over();
                } else if (state_.overtime && rules.overtime == Overtime::ThreeTossupsThenSuddenDeath &&
                           overtime_tossups == 3 && !tied()) {
                    state_.ended = true;
                }
                if (!state_.ended) state_.tossups.push_back(tossup_numbered(number + 1, state_.overtime));
                break;
            }
            case MatchEntry::Kind::End: {
                // A tossup under way counts once it has a ruling; else it was never read.
                const bool ruled = std::any_of(tossup.buzzes.begin(), tossup.buzzes.end(),
                                               [](const TossupBuzz& b) { return b.result != BuzzResult::Open; });
                if (ruled) {
                    tossup.ended = true;
                    std::erase_if(tossup.buzzes, [](const TossupBuzz& b) { return b.result == BuzzResult::Open; });
                } else if (!tossup.ended) {
                    state_.tossups.pop_back();
                }
                if (state_.overtime) {
                    state_.ended = true;
                } else {
                    regulation_over();
                }
                if (!state_.ended) {
                    const std::uint64_t next = state_.tossups.empty() ? 1 : state_.tossups.back().number + 1;
                    state_.tossups.push_back(tossup_numbered(next, true));
                }
                break;
            }
        }
    }
    if (state_.tossups.empty()) state_.tossups.push_back(TossupRecord{});
}

}  // namespace tallix
