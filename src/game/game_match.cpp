// The game's side of the match record (game/match.hpp): the moderator's
// rulings, the buzzes and the presses that lost by moments that feed it,
// the floor and the outs that follow an undo, and the files that keep it.
// While no match is open none of this says or does anything.

#include <fmt/format.h>

#include <algorithm>

#include "game/game.hpp"
#include "game/lamp_pattern.hpp"
#include "plumbing/unicode_text.hpp"

namespace tallix {

namespace {

// How long after a buzz a press still counts as one that lost by moments.
constexpr auto LATE_PRESS_WINDOW = std::chrono::milliseconds(500);

double ms(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

}  // namespace

std::string Game::player_name(std::uint64_t player) const {
    for (const PhoneSeat& seat : phone_seats_.all()) {
        if (units_[seat.slot].player_base + 1 == player && !seat.name.empty()) return seat.name;
    }
    if (const auto named = settings_.player_names.find(player); named != settings_.player_names.end() && !named->second.empty()) {
        return named->second;
    }
    return fmt::format("Player {}", player);
}

std::optional<Seat> Game::seat_of(std::uint64_t player) const {
    for (std::size_t slot = 0; slot < units_.size(); ++slot) {
        const BuzzUnit& unit = units_[slot];
        if (player > unit.player_base && player <= unit.player_base + unit.player_count) {
            return Seat{slot, player - unit.player_base - 1};
        }
    }
    return std::nullopt;
}

MatchPlayer Game::match_player(const Seat& seat) const {
    const std::uint64_t player = player_number(seat);
    const std::uint64_t tossup = match_ ? match_->tossup().number : 1;
    return MatchPlayer{player, player_name(player), side_of(seat), tossup};
}

void Game::on_ruling(RulingKey key, int parts) {
    settle_before_key();
    switch (key) {
        case RulingKey::NewMatch: return new_match();
        case RulingKey::OpenMatch: return open_unfinished_match();
        default: break;
    }
    if (!match_) {
        print_status("No match is open: N starts one.");
        return;
    }
    RulingOutcome outcome;
    switch (key) {
        case RulingKey::Correct:
        case RulingKey::Power:
            outcome = match_->correct(key == RulingKey::Power);
            // The answer was given: its timer has nothing left to time.
            if (outcome.done && timer_.running() == TimerKind::Answer) timer_.stop();
            break;
        case RulingKey::Interruption: outcome = match_->turn_interruption(); break;
        case RulingKey::BonusParts: outcome = match_->bonus(parts); break;
        case RulingKey::Undo:
            outcome = match_->undo();
            if (outcome.done) restore_floor();
            break;
        case RulingKey::EndMatch: outcome = match_->end(); break;
        case RulingKey::NewMatch:
        case RulingKey::OpenMatch: break;
    }
    for (const std::string& line : outcome.lines) print_status(line);
    if (outcome.done) match_ruled();
}

void Game::new_match() {
    if (match_) {
        print_status("A match is open: E ends it first.");
        return;
    }
    MatchSetup setup;
    setup.rules = scoring_of(settings_.timers.rules, settings_.scoring);
    setup.rules_name = std::string(rule_set(settings_.timers.rules).label);
    setup.started = services_.clock->wall_now();
    const std::vector<Team> teams = this->teams();
    // Teams when the layout makes them; else every player for themselves.
    for (std::size_t team = 0; team < teams.size(); ++team) {
        if (!teams[team].players.empty()) setup.competitors.push_back({Side{team, 0}, teams[team].name});
    }
    for (std::size_t slot = 0; slot < units_.size(); ++slot) {
        if (!units_[slot].connected) continue;
        for (std::size_t index = 0; index < units_[slot].player_count; ++index) {
            const Seat seat{slot, index};
            setup.players.push_back(MatchPlayer{player_number(seat), player_name(player_number(seat)), side_of(seat), 1});
            const Side side = side_of(seat);
            if (!side.team) setup.competitors.push_back({side, player_name(side.player)});
        }
    }
    if (setup.competitors.empty()) {
        print_status("Nobody to keep score for: connect the buzzers or phones first.");
        return;
    }
    match_.emplace(std::move(setup));
    ++matches_begun_;
    reopened_match_.clear();
    unfinished_.reset();
    // The match starts with a tossup of its own.
    clear_tossup();
    question_read_ = false;
    std::vector<std::string> names;
    for (const Competitor& competitor : match_->setup().competitors) names.push_back(competitor.name);
    const std::string who = settings_.teams.layout == TeamLayout::Off ? "every player for themselves"
                                                                      : fmt::format("{}", fmt::join(names, " vs "));
    print_status(fmt::format("Match started: {} — {} rules ({}).", who, match_->setup().rules_name,
                             scoring_summary(match_->setup().rules)));
    print_status(match_->score_line());
    save_match();
}

void Game::open_unfinished_match() {
    if (match_) {
        print_status("A match is open: E ends it first.");
        return;
    }
    if (!unfinished_) {
        print_status("No unfinished match to open.");
        return;
    }
    match_.emplace(unfinished_->record.setup, unfinished_->record.entries);
    reopened_match_ = unfinished_->name;
    reopened_round_ = unfinished_->record.round;
    unfinished_.reset();
    ++matches_begun_;
    stop_timers();
    judging_.next_tossup();
    restore_floor();
    print_status(fmt::format("Match opened: {}.", reopened_match_));
    print_status(match_->score_line());
    save_match();
}

// The floor and the outs as the match says they are: after an undo, or a
// match opened again.
void Game::restore_floor() {
    stop_timers();
    winner_.reset();
    queue_.clear();
    outs_.clear();
    for (const Side& side : match_->sides_out()) outs_.put_out(side);
    if (const auto player = match_->open_buzz()) {
        if (const auto seat = seat_of(*player)) {
            if (mode_ == Mode::Lockout) winner_ = *seat;
            if (mode_ == Mode::Queue) queue_.push_back(*seat);
        }
    } else if (const std::vector<TossupBuzz>& buzzes = match_->tossup().buzzes; !buzzes.empty()) {
        // A correct answer whose bonus is being read keeps its player on the floor.
        const TossupBuzz& last = buzzes.back();
        if (last.result == BuzzResult::Correct || last.result == BuzzResult::Power) {
            if (const auto seat = seat_of(last.player.number)) {
                if (mode_ == Mode::Lockout) winner_ = *seat;
                if (mode_ == Mode::Queue) queue_.push_back(*seat);
            }
        }
    }
    late_.reset();
}

void Game::on_match_unsaved(const std::string& reason) {
    if (match_unsaved_) return;
    match_unsaved_ = true;
    print_status(fmt::format("Match not saved ({}); the score goes on in Tallix.", reason));
}

void Game::set_player_name(std::uint64_t player, std::string name) {
    name = first_characters(name, TEAM_NAME_LIMIT);
    if (name.empty()) {
        if (settings_.player_names.erase(player) == 0) return;
    } else {
        if (settings_.player_names[player] == name) return;
        settings_.player_names[player] = std::move(name);
    }
    save_settings();
}

// After every ruling: the match on its way to its files, and when it has
// ended, closed.
void Game::match_ruled() {
    save_match();
    if (match_->ended()) {
        match_.reset();
        reopened_match_.clear();
    }
}

void Game::save_match() {
    if (!match_ || !services_.matches) return;
    MatchSnapshot snapshot;
    snapshot.match = matches_begun_;
    snapshot.record = MatchRecord{match_->setup(), match_->entries(), reopened_round_, match_->ended()};
    snapshot.reopened = reopened_match_;
    services_.matches->save(std::move(snapshot));
}

// A player took the floor: their buzz, in the match, and the presses that
// lose to it by moments are watched for.
void Game::match_buzz(const Seat& seat, const PendingPress& press) {
    if (!match_) return;
    const MatchPlayer player = match_player(seat);
    match_->add_player(player);
    const WallTime at = services_.clock->wall_now() - std::chrono::duration_cast<WallTime::duration>(now() - press.pressed);
    match_->buzz(player.number, at, question_read_);
    if (mode_ == Mode::Lockout) late_ = LateWatch{press, {}};
}

// A press locked out by the floor's buzz: one that lost by moments, when it
// came within half a second of the buzz from a side that could have rung in.
void Game::note_late_press(const Seat& seat, const PendingPress& press) {
    if (!match_ || !late_ || mode_ != Mode::Lockout || is_out(seat)) return;
    const PendingPress& first = late_->buzz;
    if (press.seat == first.seat || press.pressed - first.pressed > LATE_PRESS_WINDOW) return;
    const std::uint64_t player = player_number(seat);
    const bool noted = std::any_of(late_->then.begin(), late_->then.end(),
                                   [&](const LatePress& late) { return late.player == player; });
    if (noted) return;
    const double gap = ms(press.pressed - first.pressed);
    // What the two presses' sources can tell apart: the later press may
    // have been made as much earlier as its source cannot tell, the first
    // as much later.
    const bool too_close = gap <= press.could_be_earlier_ms + first.could_be_later_ms;
    match_->add_player(match_player(seat));
    late_->then.push_back(LatePress{player, gap, too_close});
}

// The presses that lost by moments, one line after the buzz's.
void Game::say_late_presses() {
    if (!late_) return;
    const LateWatch watch = std::move(*late_);
    late_.reset();
    if (watch.then.empty() || !match_) return;
    std::vector<LatePress> then = watch.then;
    std::sort(then.begin(), then.end(), [](const LatePress& a, const LatePress& b) { return a.gap_ms < b.gap_ms; });
    for (const LatePress& late : then) match_->late_press(late);
    std::vector<std::string> parts;
    for (const LatePress& late : then) {
        const auto seat = seat_of(late.player);
        parts.push_back(fmt::format("PLAYER {}{} {:+.0f} ms{}", late.player, seat ? team_note(*seat) : std::string(),
                                    late.gap_ms, late.too_close ? " (too close to call)" : ""));
    }
    late_line_ = fmt::format("    then {}", fmt::join(parts, ", "));
    print_status(late_line_);
}

std::optional<Clock::time_point> Game::late_presses_due() const {
    if (!late_) return std::nullopt;
    return late_->buzz.pressed + LATE_PRESS_WINDOW;
}

}  // namespace tallix
