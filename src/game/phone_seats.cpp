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
    seats_.push_back(PhoneSeat{std::move(token), {}, slot, std::nullopt, std::nullopt, 0, std::nullopt});
    return seats_.back();
}

void PhoneSeats::update(const event::PhoneStats& stats) {
    if (PhoneSeat* seat = find(stats.token)) {
        seat->round_trip = stats.round_trip;
        seat->recent_round_trip = stats.recent_round_trip;
        seat->refused = stats.refused;
    }
}

void PhoneSeats::forget_shown() {
    for (PhoneSeat& seat : seats_) seat.shown.reset();
}

}  // namespace tallix
