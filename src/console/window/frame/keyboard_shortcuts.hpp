#pragma once
// The moderator's keys in one frame. Only presses count; modifiers and the
// repeat flag are not looked at, so a held key repeats its action and
// Ctrl+R resets like R.

#include <SDL_keycode.h>

#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "game/app_event.hpp"
#include "game/rule_timers.hpp"

namespace tallix {

struct FrameShortcuts {
    bool reset = false;        // Space, Enter or R, however many times
    bool cycle_mode = false;  // M, however many times
    bool wrong_answer = false;  // X, however many times
    bool cycle_teams = false;   // G, however many times
    std::optional<TimerKind> timer;  // T, L or B: the last of them
    bool toggle_phones = false;      // P, however many times
    bool forget_phones = false;      // F, however many times
    // The match's keys (N, E, O, C, W, I, 0-3, U), in the order pressed:
    // a ruling and the bonus after it may come in one frame.
    std::vector<std::pair<RulingKey, int>> rulings;
    bool operator==(const FrameShortcuts&) const = default;
};

FrameShortcuts shortcuts_in_frame(std::span<const SDL_Keycode> key_presses);

}  // namespace tallix
