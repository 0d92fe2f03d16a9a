#include "game/game.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <memory>

#include "game/lamp_pattern.hpp"
#include "plumbing/countdown.hpp"
#include "plumbing/unicode_text.hpp"
#include "sound/chime.hpp"

namespace tallix {

namespace {

// How long quitting waits at most for the units to confirm their all-dark
// write: long enough for a reader in the middle of its greeting or of a
// read, short enough that a unit whose write never returns cannot hold up
// the quit.
constexpr auto SHUTDOWN_WRITE_LIMIT = std::chrono::milliseconds(300);

// The next player in line takes the floor as it is handed on: no press of
// theirs is waiting to be placed.
PendingPress handed_on(const Seat& seat, Clock::time_point now) {
    PendingPress press;
    press.seat = seat;
    press.pressed = now;
    press.arrived = now;
    return press;
}

template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};

// Letters and digits of any script, spaces, and the comma that makes the
// voice pause between a team's name and the number: nothing reaches the
// speech command that it could read as an option or markup.
std::string speakable(std::string_view text) {
    return keep_characters(text, [](std::uint32_t code) {
        return code == ' ' || code == ',' || is_letter_or_digit(code);
    });
}

// Who is out, as the moderator's lines name them.
std::string side_label(const std::vector<Team>& teams, const Side& side) {
    if (side.team && *side.team < teams.size()) return teams[*side.team].name;
    return fmt::format("Player {}", side.player);
}

}  // namespace

Game::Game(Sender<AppEvent> events, SharedOpenPaths open_paths, GameServices services, Mode start_mode,
           Settings settings)
    : services_(std::move(services)),
      events_(std::move(events)),
      queue_chime_(std::make_shared<const Samples>(render_notes(QUEUE_CHIME, QUEUE_CHIME_SECONDS))),
      started_(services_.clock->now()),
      open_paths_(std::move(open_paths)),
      settings_(std::move(settings)),
      timer_end_tone_(std::make_shared<const Samples>(render_notes(TIMER_END_TONE, TIMER_END_TONE_SECONDS))),
      timer_tick_(std::make_shared<const Samples>(render_notes(TIMER_TICK, TIMER_TICK_SECONDS))),
      mode_(start_mode) {}

void Game::handle(AppEvent event) {
    std::visit(Overloaded{
                   [&](event::Buzz& e) { on_unit_press({e.unit, e.index}, false, e.at); },
                   [&](event::Withdraw& e) { on_unit_press({e.unit, e.index}, true, e.at); },
                   [&](event::Attached& e) { on_found(std::move(e.device), std::move(e.path), e.kind); },
                   [&](event::Detached& e) { on_detached(e.unit, e.path); },
                   [&](event::Reset&) { on_reset(); },
                   [&](event::CycleMode&) { on_toggle(); },
                   [&](event::ToggleAnnounce&) { on_toggle_announce(); },
                   // The consoles act on Quit before it reaches the game.
                   [&](event::Quit&) {},
                   [&](event::Refused& e) { on_refused(std::move(e)); },
                   [&](event::RefusedGone& e) { forget_refused(e.path); },
                   [&](event::SpeechUnavailable& e) { on_speech_unavailable(e.reason); },
                   [&](event::SettingsUnsaved& e) { on_settings_unsaved(e.reason); },
                   [&](event::WrongAnswer&) { on_wrong_answer(); },
                   [&](event::CycleTeams&) { on_cycle_layout(); },
                   [&](event::StartTimer& e) { on_start_timer(e.kind); },
                   [&](event::TogglePhones&) { on_toggle_phones(); },
                   [&](event::PhoneJoined& e) { on_phone_joined(std::move(e)); },
                   [&](event::PhoneTap& e) { on_phone_tap(e); },
                   [&](event::PhoneLeft& e) { on_phone_left(e.token, e.connection); },
                   [&](event::PhoneStats& e) { on_phone_stats(e); },
                   [&](event::PhonesStopped& e) { on_phones_stopped(e.reason); },
                   [&](event::ForgetPhones&) { forget_departed_phones(); },
                   [&](event::Ruling& e) { on_ruling(e.key, e.parts); },
                   [&](event::MatchUnsaved& e) { on_match_unsaved(e.reason); },
               },
               event);
}

// In every judged press the chime (a quick hand-over to the mixer) comes
// first and the speech last: starting the speech program waits until the
// child has been exec'd, which costs the status line 0.3 ms or more when it
// goes first.
void Game::on_buzz(const PendingPress& press) {
    const Seat& seat = press.seat;
    if (seat.unit >= units_.size()) return;  // no slot: not from a unit of ours
    const std::uint64_t player = player_number(seat);
    switch (mode_) {
        case Mode::Lockout:
            if (winner_) return note_late_press(seat, press);
            if (is_out(seat)) return;
            winner_ = seat;
            play_unit_chime(seat.unit);
            print_status(fmt::format(">>> PLAYER {}{} buzzed in! <<<   (others locked out — SPACE to reset)", player,
                                     team_note(seat)));
            announce_seat(seat);
            floor_taken(press);
            break;
        case Mode::Queue: {
            // First per team: one player of a team in the line at a time,
            // and none of a team that is out.
            const Side side = side_of(seat);
            if (is_out(seat) || side_queued(side)) return;
            const std::size_t ahead = queue_.size();
            queue_.push_back(seat);
            if (ahead == 0) {
                play_unit_chime(seat.unit);
                print_status(fmt::format(">>> PLAYER {}{} is up! <<<   (SPACE = next)", player, team_note(seat)));
                announce_seat(seat);
                floor_taken(press);
            } else {
                play(queue_chime_);
                print_status(fmt::format("    Player {}{} queued at #{}.", player, team_note(seat), ahead));
            }
            break;
        }
        case Mode::Check:
            last_check_ = seat;
            play_unit_chime(seat.unit);
            print_status(fmt::format("    Buzzer check — PLAYER {}{}", player, team_note(seat)));
            announce_seat(seat);
            break;
    }
}

void Game::on_withdraw(const Seat& seat) {
    if (mode_ != Mode::Queue || queue_.empty()) return;
    const auto found = std::find(queue_.begin(), queue_.end(), seat);
    if (found == queue_.end()) return;
    const bool was_head = found == queue_.begin();
    queue_.erase(found);
    print_status(fmt::format("    Player {}{} withdrew their buzz.", player_number(seat), team_note(seat)));
    if (!was_head) return;
    announce_front();
    if (!queue_.empty()) floor_taken(handed_on(queue_.front(), now()));
}

void Game::on_detached(std::uint64_t unit, const std::string& path) {
    if (unit >= units_.size()) return;
    BuzzUnit& slot = units_[unit];
    slot.connected = false;
    open_paths_->remove(path);
    print_status(fmt::format("[-] Controller disconnected (players {}-{}). Replug to restore them.",
                    slot.player_base + 1, slot.player_base + slot.player_count));
}

void Game::on_refused(event::Refused refused) {
    print_status(fmt::format("[!] {} found but not accessible ({}). {}", label_of(refused.kind), refused.reason,
                             services_.help.refused_unit_fix));
    forget_refused(refused.path);
    refused_.push_back({refused.kind, std::move(refused.path), std::move(refused.reason)});
}

// Said once a run: the moderator knows after the first announcement that
// the next ones will be silent too.
void Game::on_speech_unavailable(const std::string& reason) {
    if (speech_unavailable_) return;
    speech_unavailable_ = true;
    print_status(fmt::format("Speech unavailable ({}); player numbers will not be spoken.", reason));
}

// Said once a run: the moderator's changes still hold until the program
// ends, and one line is enough to know they will not last.
void Game::on_settings_unsaved(const std::string& reason) {
    if (settings_unsaved_) return;
    settings_unsaved_ = true;
    print_status(fmt::format("Settings not saved ({}); changes last until Tallix closes.", reason));
}

void Game::forget_refused(const std::string& path) {
    std::erase_if(refused_, [&](const RefusedUnit& unit) { return unit.path == path; });
}

void Game::on_toggle_announce() {
    set_announce(!settings_.announce);
    print_status(fmt::format("Announce player number: {}", settings_.announce ? "ON" : "OFF"));
}

void Game::set_announce(bool on) {
    if (settings_.announce == on) return;
    settings_.announce = on;
    save_settings();
}

void Game::set_stay_on_top(bool on) {
    if (settings_.stay_on_top == on) return;
    settings_.stay_on_top = on;
    save_settings();
}

// With nobody on the floor, reset starts a new tossup; with somebody on
// it, it clears the floor and starts one too. Either way the timers stop.
// While a match is open it ends the tossup, once it is ruled (and its
// bonus scored): the next is a new tossup in Queue mode as well.
void Game::on_reset() {
    settle_before_key();
    if (match_ && mode_ != Mode::Check) {
        if (const auto why = match_->cannot_move_on()) {
            print_status(*why);
            return;
        }
        const RulingOutcome outcome = match_->next_tossup();
        for (const std::string& line : outcome.lines) print_status(line);
        queue_.clear();
        match_ruled();
    }
    question_read_ = false;
    late_line_.clear();
    stop_timers();
    switch (mode_) {
        case Mode::Lockout:
            if (winner_) {
                winner_.reset();
                print_status("READY — waiting for a buzz...");
            }
            judging_.next_tossup();
            bring_everyone_back();
            break;
        case Mode::Queue:
            // The next player in line keeps the outs: it is the same tossup.
            if (queue_.empty()) {
                judging_.next_tossup();
                bring_everyone_back();
                return;
            }
            queue_.erase(queue_.begin());
            if (queue_.empty()) judging_.next_tossup();
            announce_front();
            break;
        case Mode::Check:
            last_check_.reset();
            break;
    }
}

void Game::on_toggle() {
    settle_before_key();
    clear_tossup();
    mode_ = next_mode(mode_);
    print_status(fmt::format("Mode: {} — READY.", mode_label(mode_)));
}

void Game::on_wrong_answer() {
    settle_before_key();
    // A buzz already ruled (a correct answer whose bonus is read) is no
    // wrong answer.
    if (match_ && !match_->open_buzz()) {
        print_status("Nobody has the floor to rule on.");
        return;
    }
    std::optional<Seat> answered;
    if (mode_ == Mode::Lockout) answered = std::exchange(winner_, std::nullopt);
    if (mode_ == Mode::Queue && !queue_.empty()) {
        answered = queue_.front();
        queue_.erase(queue_.begin());
    }
    if (!answered) return;
    if (timer_.running() == TimerKind::Answer) timer_.stop();
    const Side side = side_of(*answered);
    outs_.put_out(side);
    print_status(fmt::format("--- Wrong: {} out for this tossup — the rest may buzz.", side_label(teams(), side)));
    if (match_) {
        const RulingOutcome outcome = match_->wrong();
        for (const std::string& line : outcome.lines) print_status(line);
        match_ruled();
    }
    if (everyone_out()) {
        print_status("--- Everyone is out — SPACE for a new tossup.");
        return;
    }
    if (mode_ == Mode::Queue) announce_front();
    if (!queue_.empty()) {
        floor_taken(handed_on(queue_.front(), now()));
    } else if (rebound_buzz_timer_ && times_of(settings_.timers).fresh_buzz_after_wrong) {
        start_timer(*rebound_buzz_timer_);
    }
}

void Game::bring_everyone_back() {
    if (outs_.clear()) print_status("New tossup — everyone may buzz.");
}

bool Game::everyone_out() const {
    bool anyone = false;
    for (std::size_t slot = 0; slot < units_.size(); ++slot) {
        if (!units_[slot].connected) continue;
        for (std::size_t index = 0; index < units_[slot].player_count; ++index) {
            if (!is_out({slot, index})) return false;
            anyone = true;
        }
    }
    return anyone;
}

bool Game::side_queued(const Side& side) const {
    return std::any_of(queue_.begin(), queue_.end(), [&](const Seat& queued) { return side_of(queued) == side; });
}

void Game::on_cycle_layout() {
    if (match_) {
        print_status("A match is open: its teams stay as they are until E ends it.");
        return;
    }
    TeamSetup setup = settings_.teams;
    setup.layout = next_layout(setup.layout, !setup.members.empty());
    set_team_setup(std::move(setup));
}

void Game::set_team_setup(TeamSetup setup) {
    if (setup == settings_.teams) return;
    settle_before_key();
    const bool new_layout = setup.layout != settings_.teams.layout || setup.members != settings_.teams.members;
    // The match's teams were set when it began: only their names may change.
    if (new_layout && match_) {
        print_status("A match is open: its teams stay as they are until E ends it.");
        return;
    }
    settings_.teams = std::move(setup);
    save_settings();
    if (!new_layout) return;
    // Another way of counting teams makes the old outs meaningless: a new tossup.
    clear_tossup();
    print_layout();
}

void Game::on_start_timer(TimerKind kind) {
    if (mode_ == Mode::Check) return;
    settle_before_key();
    // A buzz timer started by hand is a tossup read anew (or finished after
    // an interruption): a wrong answer in it earns the rebound its time,
    // and a wrong answer is no interruption.
    if (kind != TimerKind::Answer) rebound_buzz_timer_.reset();
    if (kind == TimerKind::Buzz || kind == TimerKind::Computation) question_read_ = true;
    start_timer(kind);
}

void Game::start_timer(TimerKind kind) {
    const RuleTimes times = times_of(settings_.timers);
    seconds duration = times.tossup;
    seconds warning{0};
    if (kind == TimerKind::Computation && times.computation > seconds(0)) duration = times.computation;
    if (kind == TimerKind::Answer) duration = times.answer;
    if (kind == TimerKind::Bonus) {
        duration = times.bonus;
        warning = times.bonus_warning;
    }
    if (duration <= seconds(0)) return;
    timer_.start(kind, duration, warning, now());
    // The answer timer starts with every buzz that takes the floor: its
    // start needs no line of its own.
    if (kind != TimerKind::Answer) {
        print_status(fmt::format("{}: {} second{}.", timer_label(kind), duration.count(), duration == seconds(1) ? "" : "s"));
    }
}

void Game::floor_taken(const PendingPress& press) {
    match_buzz(press.seat, press);
    const auto running = timer_.running();
    if (running == TimerKind::Buzz || running == TimerKind::Computation) {
        rebound_buzz_timer_ = running;
        timer_.stop();
    }
    if (timer_.running() != TimerKind::Bonus && times_of(settings_.timers).answer > seconds(0)) {
        start_timer(TimerKind::Answer);
    }
}

void Game::stop_timers() {
    timer_.stop();
    rebound_buzz_timer_.reset();
}

void Game::clear_tossup() {
    stop_timers();
    judging_.next_tossup();
    winner_.reset();
    queue_.clear();
    last_check_.reset();
    outs_.clear();
}

void Game::tick_deadlines() {
    if (judging_.is_open() && now() >= *judging_.closes_at()) settle_presses();
    if (const auto due = late_presses_due(); due && now() >= *due) say_late_presses();
    const auto due = timer_.advance(now());
    if (!due) return;
    if (due->warning && !due->ended) {
        play_timer_sound(timer_tick_);
        const auto left = due->warning_left.count();
        print_status(fmt::format("    {} second{} left.", left, left == 1 ? "" : "s"));
    }
    if (due->ended) {
        play_timer_sound(timer_end_tone_);
        const std::string_view what = due->kind == TimerKind::Answer  ? "answer"
                                      : due->kind == TimerKind::Bonus ? "bonus"
                                                                      : "buzz";
        print_status(fmt::format("TIME — {} time is up.", what));
    }
}

void Game::set_answer_timer(bool on) {
    TimerSettings timers = settings_.timers;
    timers.answer = on ? rule_set(timers.rules).times.answer : seconds(0);
    if (timers == settings_.timers) return;
    settings_.timers = timers;
    save_settings();
}

void Game::print_layout() {
    const TeamLayout layout = settings_.teams.layout;
    if (layout == TeamLayout::Off) {
        print_status("Teams: off — every player for themselves.");
        return;
    }
    std::vector<std::string> parts;
    for (const Team& team : teams()) {
        if (team.players.empty()) {
            parts.push_back(fmt::format("{}: no players", team.name));
        } else {
            parts.push_back(fmt::format("{}: player{} {}", team.name, team.players.size() == 1 ? "" : "s",
                                        player_ranges(team.players)));
        }
    }
    if (parts.empty()) {
        print_status(fmt::format("Teams: {} — no unit found yet.", layout_label(layout)));
        return;
    }
    print_status(fmt::format("Teams: {} — {}.", layout_label(layout), fmt::join(parts, "; ")));
}

void Game::announce_front() {
    if (queue_.empty()) {
        print_status("READY — waiting for a buzz...");
        return;
    }
    const Seat& head = queue_.front();
    const std::uint64_t player = player_number(head);
    play_unit_chime(head.unit);
    print_status(fmt::format(">>> PLAYER {}{} is up! <<<   ({} waiting)", player, team_note(head), queue_.size() - 1));
    announce_seat(head);
}

void Game::shutdown() {
    settle_before_key();
    stop_timers();
    if (listening_) {
        services_.phones->close();
        listening_.reset();
    }
    const auto connected = std::count_if(units_.begin(), units_.end(), [](const BuzzUnit& unit) { return unit.connected; });
    auto written = std::make_shared<Countdown>(static_cast<std::size_t>(connected));
    for (BuzzUnit& unit : units_) {
        if (!unit.connected) continue;
        // A reader that has ended writes nothing more: nothing to wait for.
        if (!unit.lamp_queue.send(LampCommand{ALL_DARK, written})) written->count_down();
    }
    written->wait_for(SHUTDOWN_WRITE_LIMIT);
    print_status("Goodbye!");
}

void Game::tick_leds() {
    const std::uint64_t now_ms = blink_ms();
    for (std::size_t slot = 0; slot < units_.size(); ++slot) {
        BuzzUnit& unit = units_[slot];
        if (!unit.connected || unit.kind != UnitKind::BuzzSet) continue;
        const LampState wanted = wanted_lamps(mode_, winner_, queue_, slot, now_ms);
        if (wanted == lamps_sent_[slot]) continue;
        lamps_sent_[slot] = wanted;
        unit.lamp_queue.send(LampCommand{wanted, nullptr});
    }
}

void Game::on_found(HidDevice device, std::string path, UnitKind kind) {
    // A phone's slot is kept for its phone alone.
    const auto reusable = std::find_if(units_.begin(), units_.end(), [&](const BuzzUnit& unit) {
        return !unit.connected && unit.kind == kind && kind != UnitKind::Phone;
    });
    const std::size_t slot = static_cast<std::size_t>(reusable - units_.begin());
    const std::size_t player_base = reusable != units_.end() ? reusable->player_base : highest_player();

    forget_refused(path);
    auto [lamp_sender, lamp_receiver] = make_channel<LampCommand>();
    services_.readers->start(UnitReaderArgs{events_, std::move(lamp_receiver), std::move(device),
                                            std::move(path), slot, kind});

    BuzzUnit unit{std::move(lamp_sender), player_base, players_of(kind), true, kind};
    players_given_ = std::max<std::uint64_t>(players_given_, player_base + players_of(kind));
    if (slot == units_.size()) {
        units_.push_back(std::move(unit));
        lamps_sent_.push_back(ALL_DARK);
        const auto& notes = UNIT_CHIMES[slot % UNIT_CHIMES.size()];
        chimes_.push_back(std::make_shared<const Samples>(render_notes(notes, UNIT_CHIME_SECONDS)));
    } else {
        // The slot's chime stays: a returning unit sounds as it did before.
        units_[slot] = std::move(unit);
        lamps_sent_[slot] = ALL_DARK;
    }
    print_status(fmt::format("[+] {} connected — players {}-{} ready.", label_of(kind), player_base + 1,
                    player_base + players_of(kind)));
}

bool Game::send_lamps(std::size_t slot, const LampState& lamps) {
    return slot < units_.size() && units_[slot].lamp_queue.send(LampCommand{lamps, nullptr});
}

std::uint64_t Game::highest_player() const {
    return players_given_;
}

void Game::play(const SharedSamples& samples) {
    if (services_.audio) services_.audio->play(samples);
}

void Game::play_timer_sound(const SharedSamples& samples) {
    if (services_.audio) services_.audio->play_timer_sound(samples);
}

void Game::announce_num(bool announce, std::uint64_t player) {
    if (!announce) return;
    services_.speech->speak(player, speakable(fmt::format("{} Player", player)));
}

void Game::announce_seat(const Seat& seat) {
    const auto team = team_of(seat);
    if (!team) return announce_num(settings_.announce, player_number(seat));
    if (!settings_.announce) return;
    services_.speech->speak(player_number(seat), speakable(fmt::format("{}, {} Player", *team, player_number(seat))));
}

std::uint64_t Game::player_number(const Seat& seat) const {
    return units_.at(seat.unit).player_base + seat.index + 1;
}

Side Game::side_of(const Seat& seat) const {
    return tallix::side_of(settings_.teams, units_, seat, player_number(seat));
}

std::optional<std::string> Game::team_of(const Seat& seat) const {
    const Side side = side_of(seat);
    if (!side.team) return std::nullopt;
    return team_name(settings_.teams, *side.team);
}

std::vector<Team> Game::teams() const {
    return make_teams(settings_.teams, units_);
}

std::string Game::team_note(const Seat& seat) const {
    const auto team = team_of(seat);
    return team ? fmt::format(" ({})", *team) : std::string();
}

void Game::save_settings() {
    if (services_.settings) services_.settings->save(settings_);
}

std::uint64_t Game::blink_ms() const {
    const auto now = services_.clock->now();
    if (now < started_) return 0;
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now - started_).count());
}

void Game::play_unit_chime(std::uint64_t unit) {
    if (unit < chimes_.size()) play(chimes_[unit]);
}

void Game::print_status(std::string_view text) {
    services_.status->line(text);
}

}  // namespace tallix
