#pragma once
// What the window shows, as plain values computed from the game state. The
// drawing code only lays these out, so every label and colour rule can be
// checked without a display.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/window/view/palette.hpp"
#include "game/game.hpp"

namespace tallix {

struct BannerView {
    std::string title;
    Rgba colour;
    std::string subtitle;
    bool operator==(const BannerView&) const = default;
};

// Who has the floor, per mode and state.
BannerView banner_view(const Game& game);

struct WaitingRow {
    std::string label;  // "{k}.  Player {n}"
    Rgba colour;        // the player's colour, used while `lit`
    bool lit;           // in step with the lamp at the same place
};

// The players behind the head of the queue at `t_ms` on the blink clock;
// empty outside QUEUE mode or with fewer than two entries.
std::vector<WaitingRow> waiting_rows(const Game& game, std::uint64_t t_ms);

std::string_view reset_button_label(Mode mode);
std::string_view mode_button_label(Mode mode);

// How many units of each kind are connected and the highest player number
// handed out so far (unplugged slots keep their numbers).
std::string controllers_line(const Game& game);

// Shown under the controllers line while any unit is present but refused;
// empty when there is none.
std::string refused_units_line(const Game& game);

// Shown under the announce check box once the system could not speak a
// player number; empty until then.
std::string_view speech_line(const Game& game);

}  // namespace tallix
