#include "game/phone_seats.hpp"

#include <algorithm>

namespace tallix {

PhoneSeat* PhoneSeats::find(std::string_view token) {
    const auto seat = std::find_if(seats_.begin(), seats_.end(), [&](const PhoneSeat& s) { return s.token == token; });
    return seat == seats_.end() ? nullptr : &*seat;
}

const PhoneSeat* PhoneSeats::find(std::string_view token) const {
    return const_cast<PhoneSeats*>(this)->find(token);
}

PhoneSeat* PhoneSeats::in_slot(std::size_t slot) {
    const auto seat = std::find_if(seats_.begin(), seats_.end(), [&](const PhoneSeat& s) { return s.slot == slot; });
    return seat == seats_.end() ? nullptr : &*seat;
}

PhoneSeat& PhoneSeats::add(std::string token, std::size_t slot) {
    PhoneSeat seat;
    seat.token = std::move(token);
    seat.slot = slot;
    seats_.push_back(std::move(seat));
    return seats_.back();
}

void PhoneSeats::remove(std::size_t slot) {
    std::erase_if(seats_, [&](const PhoneSeat& seat) { return seat.slot == slot; });
}

void PhoneSeats::update(const event::PhoneStats& stats) {
    PhoneSeat* seat = find(stats.token);
    if (seat != nullptr && (stats.connection == 0 || stats.connection == seat->connection)) {
        seat->round_trip = stats.round_trip;
        seat->recent_round_trip = stats.recent_round_trip;
        seat->refused = stats.refused;
    }
}

void PhoneSeats::forget_shown() {
    for (PhoneSeat& seat : seats_) seat.shown.reset();
}

}  // namespace tallix
