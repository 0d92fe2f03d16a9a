// The game's side of fair judging (game/judging_window.hpp): which presses
// a window holds, and what it does with them when it closes.

#include <algorithm>
#include <vector>

#include "game/game.hpp"

namespace tallix {

std::optional<Clock::duration> Game::judging_window() const {
    if (mode_ == Mode::Check) return std::nullopt;
    std::vector<std::optional<std::chrono::microseconds>> round_trips;
    for (const PhoneSeat& phone : phone_seats_.all()) {
        if (units_[phone.slot].connected) round_trips.push_back(phone.recent_round_trip);
    }
    return judging_window_length(round_trips);
}

std::optional<Clock::time_point> Game::next_deadline() const {
    std::optional<Clock::time_point> next;
    for (const auto& due : {timer_.next_deadline(), judging_.closes_at(), late_presses_due()}) {
        if (due && (!next || *due < *next)) next = due;
    }
    return next;
}

bool Game::press_counts(const Seat& seat) const {
    if (seat.unit >= units_.size()) return false;
    const Side side = side_of(seat);
    if (is_out(seat)) return false;
    if (mode_ == Mode::Lockout) return !winner_;
    return mode_ == Mode::Queue && !side_queued(side);
}

void Game::on_press(PendingPress press) {
    const auto window = judging_window();
    // The presses of a window that should have closed (its last phone left,
    // or the game thread was busy) come first: they were made before.
    if (judging_.is_open() && (!window || press.arrived >= *judging_.closes_at())) settle_presses();
    if (!window) {
        if (press.withdraw) {
            on_withdraw(press.seat);
        } else {
            on_buzz(press);
        }
        return;
    }
    // A unit's press keeps the moment its report was read, however late
    // the game took it; only a phone's claim is bounded by the window.
    if (press.from_phone) place_in_window(press, *window);
    if (!judging_.is_open()) {
        // Only a press that could take the floor or a place opens a window;
        // the rest change nothing, now as later.
        if (press.withdraw || !press_counts(press.seat)) {
            if (press.withdraw) on_withdraw(press.seat);
            return;
        }
        judging_.open(press.arrived, *window);
    }
    if (press.seat.unit < units_.size()) press.player = player_number(press.seat);
    judging_.hold(std::move(press));
}

void Game::on_unit_press(const Seat& seat, bool withdraw, std::optional<Clock::time_point> read_at) {
    const Clock::time_point arrived = now();
    PendingPress press{seat, withdraw, read_at.value_or(arrived), arrived, std::nullopt};
    if (seat.unit < units_.size()) {
        press.could_be_earlier_ms = std::chrono::duration<double, std::milli>(report_interval(units_[seat.unit].kind)).count();
    }
    on_press(std::move(press));
}

void Game::settle_before_key() {
    settle_presses();
    say_late_presses();
}

void Game::settle_presses() {
    if (!judging_.is_open()) return;
    const Judgement judgement = judging_.close();
    if (services_.judging_log) services_.judging_log->record(judgement_entry(judgement));
    for (const PendingPress& press : judgement.presses) {
        if (press.capped) {
            if (PhoneSeat* seat = phone_seats_.in_slot(press.seat.unit)) ++seat->at_window_start;
        }
    }
    for (const PendingPress& press : judgement.presses) {
        if (press.withdraw) {
            on_withdraw(press.seat);
        } else {
            on_buzz(press);
        }
    }
}

}  // namespace tallix
