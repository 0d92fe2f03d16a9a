#pragma once
// Which lamps a unit should show, as a pure function of the game state and
// the blink clock. The head of the queue is lit steadily; the player at place
// k blinks k times, then pauses, on a clock shared by all units.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "controllers/lamp_state.hpp"
#include "game/mode.hpp"
#include "game/seat.hpp"

namespace tallix {

inline constexpr std::uint64_t BLINK_ON_MS = 300;
inline constexpr std::uint64_t BLINK_CYCLE_MS = 600;
inline constexpr std::uint64_t BLINK_PAUSE_MS = 800;

// Whether the lamp of the player at place `place` (1 = first behind the head)
// is lit at `t_ms` on the blink clock.
bool blink_lit(std::size_t place, std::uint64_t t_ms);

LampState wanted_lamps(Mode mode, const std::optional<Seat>& winner, std::span<const Seat> queue,
                       std::uint64_t unit, std::uint64_t t_ms);

}  // namespace tallix
