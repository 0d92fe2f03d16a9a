#pragma once
// The Phones page as plain values: whether phones are on, where they join,
// and each phone's seat with how its connection fares.

#include <cstddef>
#include <string>
#include <vector>

#include "game/game.hpp"
#include "phones/qr_matrix.hpp"

namespace tallix {

struct PhoneRow {
    std::size_t slot = 0;
    std::string player;      // "Player 9"
    std::string name;        // as the phone gave it; may be empty
    std::string team;        // empty while teams are off or the phone is in none
    std::string round_trip;  // "12 ms", or "—" before the first measurement
    std::string refused;     // messages dropped beyond the phone's rate
    // Taps whose own time lay before the judging window (placed at its start).
    std::string at_window_start;
    // Its round trip is too long for its own time to count: "slow".
    std::string slow;
    bool connected = false;
    bool operator==(const PhoneRow&) const = default;
};

struct PhonesView {
    bool on = false;
    std::string join_url;
    QrMatrix join_code;
    std::vector<PhoneRow> phones;  // in seat order, gone ones included
};

PhonesView phones_view(const Game& game);

}  // namespace tallix
