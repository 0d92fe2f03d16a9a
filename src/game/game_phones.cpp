// The phones' part of the game: a phone is a one-player slot of its own
// kind, found again by the token its page keeps, and told what to show as a
// lamp would be lit.

#include <fmt/format.h>

#include <algorithm>

#include "game/game.hpp"
#include "phones/qr_matrix.hpp"
#include "sound/chime.hpp"

namespace tallix {

namespace {

// "Ann, Team 2" for the moderator's lines: what is known of a phone's player.
std::string phone_description(const std::string& name, const std::optional<std::string>& team) {
    if (!name.empty() && team) return fmt::format(" ({}, {})", name, *team);
    if (!name.empty()) return fmt::format(" ({})", name);
    if (team) return fmt::format(" ({})", *team);
    return {};
}

}  // namespace

void Game::on_toggle_phones() {
    if (!services_.phones) return;
    settle_before_key();
    if (listening_) {
        services_.phones->close();
        listening_.reset();
        all_phones_gone();
        print_status("Phones off.");
        return;
    }
    phones_listening(services_.phones->open(), "Phones on — players join at {}");
}

void Game::on_new_phone_code() {
    if (!services_.phones || !listening_) return;
    settle_before_key();
    all_phones_gone();
    phones_listening(services_.phones->renew_code(), "New join code — every phone joins again at {}");
}

void Game::phones_listening(const std::variant<PhoneService::Listening, std::string>& opened, std::string_view line) {
    if (const auto* failure = std::get_if<std::string>(&opened)) {
        listening_.reset();
        print_status(fmt::format("Phones unavailable ({}).", *failure));
        return;
    }
    listening_ = std::get<PhoneService::Listening>(opened);
    print_status(fmt::format(fmt::runtime(line), listening_->join_url));
    for (const std::string& row : qr_text_rows(listening_->join_code)) print_status(row);
}

const std::string& Game::join_url() const {
    static const std::string none;
    return listening_ ? listening_->join_url : none;
}

const QrMatrix& Game::join_code() const {
    static const QrMatrix none;
    return listening_ ? listening_->join_code : none;
}

// Their seats stay where they are, as an unplugged unit's do.
void Game::all_phones_gone() {
    for (const PhoneSeat& seat : phone_seats_.all()) units_[seat.slot].connected = false;
    phone_seats_.forget_shown();
}

void Game::remove_phone(std::size_t slot) {
    PhoneSeat* seat = phone_seats_.in_slot(slot);
    if (seat == nullptr || !units_[slot].connected) return;
    if (services_.phones) services_.phones->drop(seat->token, PhoneClosing::Removed);
    // Whatever that connection says after this (a join on its way) is not
    // the phone's any more.
    seat->dropped_through = seat->connection;
    units_[slot].connected = false;
    seat->shown.reset();
    print_status(fmt::format("[-] Phone removed (player {}).", units_[slot].player_base + 1));
}

void Game::forget_departed_phones() {
    settle_before_key();
    std::vector<std::uint64_t> forgotten;
    for (const PhoneSeat& seat : std::vector(phone_seats_.all())) {
        const Seat player{seat.slot, 0};
        // A seat with the floor or a place in line stays until that is over.
        if (units_[seat.slot].connected || winner_ == player ||
            std::find(queue_.begin(), queue_.end(), player) != queue_.end()) {
            continue;
        }
        forgotten.push_back(player_number(player));
        BuzzUnit& unit = units_[seat.slot];
        unit.player_count = 0;
        unit.team_choice.reset();
        phone_seats_.remove(seat.slot);
        forgotten_slots_.push_back(seat.slot);
    }
    if (forgotten.empty()) {
        print_status("No phone has left: no seat to forget.");
        return;
    }
    print_status(fmt::format("Forgot {} phone{} that had left (player{} {}); their numbers are not given again.",
                             forgotten.size(), forgotten.size() == 1 ? "" : "s", forgotten.size() == 1 ? "" : "s",
                             player_ranges(forgotten)));
}

std::size_t Game::phone_slot() {
    if (forgotten_slots_.empty()) {
        units_.push_back(BuzzUnit{Sender<LampCommand>(), 0, 0, false, UnitKind::Phone});
        lamps_sent_.push_back(ALL_DARK);
        chimes_.push_back(nullptr);
        return units_.size() - 1;
    }
    const std::size_t slot = forgotten_slots_.back();
    forgotten_slots_.pop_back();
    return slot;
}

void Game::refuse_seat(const std::string& token) {
    if (services_.phones) services_.phones->drop(token, PhoneClosing::NoSeat);
    ++seats_refused_;
    // Said at the first refusal and then at most every ten seconds, with
    // the count: a page trying again, or someone trying on purpose, must
    // not fill the moderator's screen.
    constexpr auto SAY_AGAIN_AFTER = std::chrono::seconds(10);
    if (refusal_said_ && now() - *refusal_said_ < SAY_AGAIN_AFTER) return;
    refusal_said_ = now();
    print_status(fmt::format("[!] A new phone was refused: all {} phone seats are taken ({} refused so far). "
                             "F (or Forget on the Phones page) frees the seats of phones that have left.",
                             MAX_PHONE_SEATS, seats_refused_));
}

void Game::on_phone_joined(event::PhoneJoined joined) {
    if (!listening_) return;
    // A join from a connection of a code that has ended.
    if (joined.connection != 0 && joined.connection < listening_->first_connection) return;
    PhoneSeat* seat = phone_seats_.find(joined.token);
    // A join from a connection the moderator ended, that was on its way.
    if (seat != nullptr && joined.connection != 0 && joined.connection <= seat->dropped_through) return;
    const bool new_seat = seat == nullptr;
    bool was_connected = false;
    if (new_seat) {
        if (phone_seats_.full()) return refuse_seat(joined.token);
        // Numbered after every player handed out so far: never one of a
        // unit's, nor a forgotten phone's.
        const std::size_t slot = phone_slot();
        units_[slot] = BuzzUnit{Sender<LampCommand>(), highest_player(), players_of(UnitKind::Phone), false,
                                UnitKind::Phone};
        players_given_ += players_of(UnitKind::Phone);
        lamps_sent_[slot] = ALL_DARK;
        if (!phone_chime_) phone_chime_ = std::make_shared<const Samples>(render_notes(PHONE_CHIME, UNIT_CHIME_SECONDS));
        chimes_[slot] = phone_chime_;
        seat = &phone_seats_.add(joined.token, slot);
    } else {
        was_connected = units_[seat->slot].connected;
    }
    const bool moved = seat->connection != 0 && joined.connection != 0 && seat->connection != joined.connection;
    if (joined.connection != 0) seat->connection = joined.connection;
    BuzzUnit& unit = units_[seat->slot];
    // A phone changes team between tossups only: during one, its player
    // could leave a team that is out and ring in again, or take a wrong
    // answer to another team. The welcome tells the page the team it stays in.
    const bool tossup_under_way = winner_ || !queue_.empty() || !outs_.empty();
    if (new_seat || !tossup_under_way) unit.team_choice = joined.team;
    // A seat made during a tossup is out until the next: else a player who
    // is out could ring in again from a new tab.
    if (new_seat && tossup_under_way) outs_.sit_out(unit.player_base + 1);
    unit.connected = true;
    seat->name = joined.name;
    seat->shown.reset();
    if (!was_connected) {
        print_status(fmt::format("[+] Phone connected — player {}{} ready.", unit.player_base + 1,
                                 phone_description(seat->name, team_of({seat->slot, 0}))));
    }
    if (moved && !joined.address.empty()) {
        print_status(fmt::format("    Phone player {}{} is on a new connection, from {}.", unit.player_base + 1,
                                 phone_description(seat->name, team_of({seat->slot, 0})), joined.address));
    }
    welcome(*seat);
}

void Game::welcome(const PhoneSeat& seat) {
    if (!services_.phones) return;
    Welcome welcome{seat.token, units_[seat.slot].player_base + 1, {}, std::nullopt, false};
    if (settings_.teams.layout != TeamLayout::Off) {
        for (const Team& team : teams()) welcome.teams.push_back(team.name);
        welcome.team = side_of({seat.slot, 0}).team;
        welcome.fixed = settings_.teams.layout == TeamLayout::Custom;
    }
    services_.phones->send(seat.token, welcome_message(welcome));
}

void Game::on_phone_tap(const event::PhoneTap& tap) {
    PhoneSeat* seat = phone_seats_.find(tap.token);
    if (seat == nullptr || !units_[seat->slot].connected) return;
    if (tap.connection != 0 && tap.connection != seat->connection) return;
    // CHECK shows every press on the phone, though what it shows is the
    // same each time: told again at the next tick.
    if (mode_ == Mode::Check) seat->shown.reset();
    PendingPress press{{seat->slot, 0}, false, tap.pressed.value_or(tap.arrived), tap.arrived, tap.clock};
    press.from_phone = true;
    // A slow phone counts at arrival: however its clock reads, it does not
    // get its taps moved earlier.
    if (tap.pressed && seat->recent_round_trip && !judged_by_own_clock(seat->recent_round_trip)) {
        press.pressed = tap.arrived;
        press.set_aside_for = seat->recent_round_trip;
    }
    if (tap.pressed && tap.clock && !press.set_aside_for) {
        press.could_be_earlier_ms = press.could_be_later_ms = tap.clock->error_ms;
    } else {
        // Counted at its arrival: made at most its round trip before.
        press.could_be_earlier_ms =
            std::chrono::duration<double, std::milli>(seat->recent_round_trip.value_or(JUDGING_WINDOW_MAX)).count();
    }
    on_press(std::move(press));
}

void Game::on_phone_left(const std::string& token, std::uint64_t connection) {
    PhoneSeat* seat = phone_seats_.find(token);
    if (seat == nullptr || !units_[seat->slot].connected) return;
    if (connection != 0 && connection != seat->connection) return;
    units_[seat->slot].connected = false;
    seat->shown.reset();
    print_status(fmt::format("[-] Phone disconnected (player {}). Reopen the page to restore it.",
                             units_[seat->slot].player_base + 1));
}

void Game::on_phone_stats(const event::PhoneStats& stats) {
    phone_seats_.update(stats);
}

// The server failed: phones are off, as the moderator would have turned
// them off, and the game goes on.
void Game::on_phones_stopped(const std::string& reason) {
    if (!listening_) return;
    settle_presses();
    services_.phones->close();
    listening_.reset();
    all_phones_gone();
    print_status(fmt::format("Phones stopped ({}).", reason));
}

PhoneShows Game::phone_shows(std::size_t slot) const {
    PhoneShows shows = lamp_shows(slot);
    if (match_) {
        const auto& scores = match_->state().scores;
        const auto found = scores.find(side_of({slot, 0}));
        shows.score = found == scores.end() ? 0 : found->second;
    }
    return shows;
}

PhoneShows Game::lamp_shows(std::size_t slot) const {
    const Seat seat{slot, 0};
    if (mode_ == Mode::Check) return {PhoneState::Check, player_number(seat)};
    if (mode_ == Mode::Lockout) {
        if (winner_ == seat) return {PhoneState::Turn, 0};
        if (is_out(seat)) return {PhoneState::Out, 0};
        if (winner_) return {PhoneState::Locked, 0};
        return {PhoneState::Ready, 0};
    }
    const auto place = std::find(queue_.begin(), queue_.end(), seat);
    if (place == queue_.begin() && place != queue_.end()) return {PhoneState::Turn, 0};
    if (place != queue_.end()) return {PhoneState::Queued, static_cast<std::uint64_t>(place - queue_.begin())};
    if (is_out(seat)) return {PhoneState::Out, 0};
    // First per team: a teammate in the line stands for the phone's team.
    if (side_queued(side_of(seat))) return {PhoneState::Locked, 0};
    return {PhoneState::Ready, 0};
}

void Game::tick_phones() {
    if (!services_.phones) return;
    for (PhoneSeat& seat : phone_seats_.all()) {
        if (!units_[seat.slot].connected) continue;
        const PhoneShows shows = phone_shows(seat.slot);
        if (seat.shown == shows) continue;
        seat.shown = shows;
        services_.phones->send(seat.token, state_message(shows));
    }
}

}  // namespace tallix
