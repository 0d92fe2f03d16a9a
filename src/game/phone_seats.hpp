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

// At most this many seats, twice the phones that can be connected at once:
// room for phones that left and may come back, never without end (every
// seat keeps a player number for good).
inline constexpr std::size_t MAX_PHONE_SEATS = 128;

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
    // The connection it is on (numbered by the server, 0: not known), and
    // the last one the moderator ended: a late word from that one or an
    // earlier one is no longer the phone's.
    std::uint64_t connection = 0;
    std::uint64_t dropped_through = 0;
    // Taps whose own time lay before the judging window: placed at its start.
    std::uint64_t at_window_start = 0;
};

class PhoneSeats {
public:
    // The seat kept for `token`; null when there is none.
    PhoneSeat* find(std::string_view token);
    const PhoneSeat* find(std::string_view token) const;
    // The seat in unit slot `slot`; null when that slot is no phone's.
    PhoneSeat* in_slot(std::size_t slot);
    PhoneSeat& add(std::string token, std::size_t slot);
    // The seat in `slot` is given up.
    void remove(std::size_t slot);
    bool full() const { return seats_.size() >= MAX_PHONE_SEATS; }
    // How the phone's connection fares, as its server measured it; nothing
    // from a connection the phone has left.
    void update(const event::PhoneStats& stats);
    // Every phone is to be told again what to show once it is back.
    void forget_shown();
    const std::vector<PhoneSeat>& all() const { return seats_; }
    std::vector<PhoneSeat>& all() { return seats_; }

private:
    std::vector<PhoneSeat> seats_;
};

}  // namespace tallix
