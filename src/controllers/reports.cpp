/*
 * Turns raw device bytes into button presses, and lamp states into bytes to write. Each decoder
 * packs the button bits into one word and reports the bits absent from `previous`, so a held
 * button gives a single press as long as the caller passes back the returned mask. A report that
 * is too short is turned away before its bytes are read.
 */
#include "controllers/reports.hpp"

namespace tallix {

namespace {

constexpr std::size_t HANDSETS = 4;
constexpr std::size_t BITS_PER_HANDSET = 5;  // red button, then four coloured buttons
constexpr std::uint32_t COLOURED_BUTTONS = 0x1E;
constexpr std::size_t ARCADE_BUTTONS = 12;

}  // namespace

std::optional<DecodedReport> decode_buzz_report(std::span<const std::uint8_t> report,
                                                std::uint32_t previous) {
    if (report.size() < BUZZ_REPORT_MIN) return std::nullopt;
    const std::uint32_t word = report[2] | (report[3] << 8) | (static_cast<std::uint32_t>(report[4]) << 16);
    // Bits set now but not before: with previous 0x01 and word 0x21, 0x20 remains, which is
    // handset 1's red button.
    const std::uint32_t pressed = word & ~previous;
    DecodedReport decoded{word, {}};
    for (std::size_t handset = 0; handset < HANDSETS; ++handset) {
        // Later handsets' bits stay above bit 4 after the shift; the tests below look at bits 0 to
        // 4 only.
        const std::uint32_t bits = pressed >> (BITS_PER_HANDSET * handset);
        // A red press wins over a coloured press of the same handset in one report.
        if (bits & 1) {
            decoded.presses.push_back({PressKind::Buzz, handset});
        } else if (bits & COLOURED_BUTTONS) {
            decoded.presses.push_back({PressKind::Withdraw, handset});
        }
    }
    return decoded;
}

std::optional<DecodedReport> decode_arcade_report(std::span<const std::uint8_t> report,
                                                  std::uint32_t previous) {
    if (report.size() < ARCADE_REPORT_MIN) return std::nullopt;
    // Buttons 0-3 are the high nibble of byte 5, buttons 4-11 are byte 6.
    const std::uint32_t mask = (static_cast<std::uint32_t>(report[6]) << 4) | (report[5] >> 4);
    const std::uint32_t pressed = mask & ~previous;
    DecodedReport decoded{mask, {}};
    for (std::size_t button = 0; button < ARCADE_BUTTONS; ++button) {
        if (pressed & (1u << button)) decoded.presses.push_back({PressKind::Buzz, button});
    }
    return decoded;
}

std::optional<DecodedReport> decode_report(UnitKind kind, std::span<const std::uint8_t> report,
                                           std::uint32_t previous) {
    return kind == UnitKind::BuzzSet ? decode_buzz_report(report, previous)
                                     : decode_arcade_report(report, previous);
}

LampReport encode_lamp_report(UnitKind kind, const LampState& lamps) {
    LampReport bytes{};
    // Buzz! receivers take the lamps in bytes 2-5, arcade encoders in bytes 1-4.
    const std::size_t first = kind == UnitKind::BuzzSet ? 2 : 1;
    for (std::size_t lamp = 0; lamp < lamps.size(); ++lamp) {
        bytes[first + lamp] = lamps[lamp] ? 0xFF : 0x00;
    }
    return bytes;
}

}  // namespace tallix
