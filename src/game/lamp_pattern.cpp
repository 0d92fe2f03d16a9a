#include "game/lamp_pattern.hpp"

namespace tallix {

bool blink_lit(std::size_t place, std::uint64_t t_ms) {
    const std::uint64_t period = BLINK_CYCLE_MS * place + BLINK_PAUSE_MS;
    const std::uint64_t phase = t_ms % period;
    return phase < period - BLINK_PAUSE_MS && phase % BLINK_CYCLE_MS < BLINK_ON_MS;
}

LampState wanted_lamps(Mode mode, const std::optional<Seat>& winner, std::span<const Seat> queue,
                       std::uint64_t unit, std::uint64_t t_ms) {
    LampState lamps = ALL_DARK;
    // Indexes beyond the four lamps (arcade buttons) have no lamp to light.
    auto light = [&](const Seat& seat, bool lit) {
        if (seat.unit == unit && seat.index < lamps.size() && lit) lamps[seat.index] = true;
    };
    switch (mode) {
        case Mode::Lockout:
            if (winner) light(*winner, true);
            break;
        case Mode::Queue:
            for (std::size_t place = 0; place < queue.size(); ++place) {
                light(queue[place], place == 0 || blink_lit(place, t_ms));
            }
            break;
        case Mode::Check:
            break;
    }
    return lamps;
}

}  // namespace tallix
