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
    settle_presses();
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
    settle_presses();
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
    if (services_.phones) services_.phones->drop(seat->token);
    units_[slot].connected = false;
    seat->shown.reset();
    print_status(fmt::format("[-] Phone removed (player {}).", units_[slot].player_base + 1));
}

void Game::on_phone_joined(event::PhoneJoined joined) {
    if (!listening_) return;
    PhoneSeat* seat = phone_seats_.find(joined.token);
    const bool new_seat = seat == nullptr;
    bool was_connected = false;
    if (new_seat) {
        // Numbered after every player handed out so far: never one of a unit's.
        const std::size_t slot = units_.size();
        units_.push_back(BuzzUnit{Sender<LampCommand>(), highest_player(), players_of(UnitKind::Phone), true,
                                  UnitKind::Phone});
        lamps_sent_.push_back(ALL_DARK);
        chimes_.push_back(std::make_shared<const Samples>(render_notes(PHONE_CHIME, UNIT_CHIME_SECONDS)));
        seat = &phone_seats_.add(joined.token, slot);
    } else {
        was_connected = units_[seat->slot].connected;
    }
    BuzzUnit& unit = units_[seat->slot];
    // A phone changes team between tossups only: during one, its player
    // could leave a team that is out and ring in again, or take a wrong
    // answer to another team. The welcome tells the page the team it stays in.
    const bool tossup_under_way = winner_ || !queue_.empty() || !outs_.empty();
    if (new_seat || !tossup_under_way) unit.team_choice = joined.team;
    unit.connected = true;
    seat->name = joined.name;
    seat->shown.reset();
    if (!was_connected) {
        print_status(fmt::format("[+] Phone connected — player {}{} ready.", unit.player_base + 1,
                                 phone_description(seat->name, team_of({seat->slot, 0}))));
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
    // CHECK shows every press on the phone, though what it shows is the
    // same each time: told again at the next tick.
    if (mode_ == Mode::Check) seat->shown.reset();
    PendingPress press{{seat->slot, 0}, false, tap.pressed.value_or(tap.arrived), tap.arrived, tap.clock};
    press.from_phone = true;
    on_press(std::move(press));
}

void Game::on_phone_left(const std::string& token) {
    PhoneSeat* seat = phone_seats_.find(token);
    if (seat == nullptr || !units_[seat->slot].connected) return;
    units_[seat->slot].connected = false;
    seat->shown.reset();
    print_status(fmt::format("[-] Phone disconnected (player {}). Reopen the page to restore it.",
                             units_[seat->slot].player_base + 1));
}

void Game::on_phone_stats(const event::PhoneStats& stats) {
    phone_seats_.update(stats);
}

PhoneShows Game::phone_shows(std::size_t slot) const {
    const Seat seat{slot, 0};
    if (mode_ == Mode::Check) return {PhoneState::Check, player_number(seat)};
    if (mode_ == Mode::Lockout) {
        if (winner_ == seat) return {PhoneState::Turn, 0};
        if (outs_.is_out(side_of(seat))) return {PhoneState::Out, 0};
        if (winner_) return {PhoneState::Locked, 0};
        return {PhoneState::Ready, 0};
    }
    const auto place = std::find(queue_.begin(), queue_.end(), seat);
    if (place == queue_.begin() && place != queue_.end()) return {PhoneState::Turn, 0};
    if (place != queue_.end()) return {PhoneState::Queued, static_cast<std::uint64_t>(place - queue_.begin())};
    if (outs_.is_out(side_of(seat))) return {PhoneState::Out, 0};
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
