#pragma once
// Input reports as the two recognised kinds of unit send them, built from the
// set of buttons held down. A press is a report with the button's bit set; a
// release is the next report without it.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace simhid {

// Buzz!: handset h (0..3) owns bits 5h..5h+4 of a 24-bit word; the lowest is
// its red button, the next four its coloured buttons.
constexpr std::uint32_t buzz_red(std::size_t handset) {
    return 1u << (5 * handset);
}
constexpr std::uint32_t buzz_coloured(std::size_t handset, std::size_t button) {
    return 1u << (5 * handset + 1 + button);
}

// Five bytes: two bytes the hardware always sends as 0x7F, then the held
// bits as a little-endian 24-bit word.
inline std::vector<std::uint8_t> buzz_report(std::uint32_t held = 0) {
    return {0x7F, 0x7F, static_cast<std::uint8_t>(held), static_cast<std::uint8_t>(held >> 8),
            static_cast<std::uint8_t>(held >> 16)};
}

// Arcade encoder: buttons 0..11.
constexpr std::uint16_t arcade_button(std::size_t button) {
    return static_cast<std::uint16_t>(1u << button);
}

// Eight bytes: the encoder's idle axes, then buttons 0-3 in the high nibble
// of byte 5 (its low nibble idles at 0x0F) and buttons 4-11 in byte 6.
inline std::vector<std::uint8_t> arcade_report(std::uint16_t held = 0) {
    return {0x01, 0x7F, 0x7F, 0x7F, 0x7F, static_cast<std::uint8_t>(((held & 0x0F) << 4) | 0x0F),
            static_cast<std::uint8_t>(held >> 4), 0x00};
}

}  // namespace simhid
