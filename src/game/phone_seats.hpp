#pragma once
// The phones' seats: each phone's one player, kept for the token its page
// holds, so that a reload or a phone waking from sleep finds it again, with
// what the phone was last told and how its connection fares. The seat's
// player is a unit slot of the game's (kind Phone); whether it is connected
// is that slot's.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/app_event.hpp"
#include "phones/phone_messages.hpp"

namespace tallix {

struct PhoneSeat {
    std::string token;
    std::string name;
    std::size_t slot = 0;
    std::optional<PhoneShows> shown;  // what the phone was last told to show
    std::optional<std::chrono::microseconds> round_trip;
    std::uint64_t refused = 0;  // messages beyond its rate, dropped
    // The longest of its recent round trips, but the odd few: how long its
    // taps may take to arrive.
    std::optional<std::chrono::microseconds> recent_round_trip;
};

class PhoneSeats {
public:
    // The seat kept for `token`; null when there is none.
    PhoneSeat* find(std::string_view token);
    const PhoneSeat* find(std::string_view token) const;
    // The seat in unit slot `slot`; null when that slot is no phone's.
    PhoneSeat* in_slot(std::size_t slot);
    PhoneSeat& add(std::string token, std::size_t slot);
    // How the phone's connection fares, as its server measured it.
    void update(const event::PhoneStats& stats);
    // Every phone is to be told again what to show once it is back.
    void forget_shown();
    const std::vector<PhoneSeat>& all() const { return seats_; }
    std::vector<PhoneSeat>& all() { return seats_; }

private:
    std::vector<PhoneSeat> seats_;
};

}  // namespace tallix
