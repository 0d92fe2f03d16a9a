#pragma once

#include <cstdint>
#include <string_view>

namespace tallix {

enum class Mode : std::uint8_t { Lockout = 0, Queue = 1, Check = 2 };

// Lockout -> Queue -> Check -> Lockout.
constexpr Mode next_mode(Mode mode) {
    switch (mode) {
        case Mode::Lockout: return Mode::Queue;
        case Mode::Queue: return Mode::Check;
        case Mode::Check: return Mode::Lockout;
    }
    return Mode::Lockout;
}

// The label used in the moderator's status lines and the terminal banner.
constexpr std::string_view mode_label(Mode mode) {
    switch (mode) {
        case Mode::Lockout: return "LOCKOUT (first buzz wins)";
        case Mode::Queue: return "QUEUE (buzzes line up; reset advances)";
        case Mode::Check: return "CHECK (press buttons to hear their number)";
    }
    return "";
}

}  // namespace tallix
