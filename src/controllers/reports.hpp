#pragma once
// Input report decoders and the lamp report encoder of both unit kinds.
// Pure functions: the reader thread owns the device and the press mask.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "controllers/lamp_state.hpp"
#include "controllers/unit_kind.hpp"

namespace tallix {

enum class PressKind : std::uint8_t { Buzz, Withdraw };

struct Press {
    PressKind kind;
    std::size_t index;  // handset 0..3 or button 0..11
    bool operator==(const Press&) const = default;
};

struct DecodedReport {
    std::uint32_t mask;          // buttons held in this report; the next report's `previous`
    std::vector<Press> presses;  // newly pressed buttons, in ascending index order
};

inline constexpr std::size_t BUZZ_REPORT_MIN = 5;
inline constexpr std::size_t ARCADE_REPORT_MIN = 7;
inline constexpr std::size_t LAMP_REPORT_SIZE = 8;

// Nothing when the report is too short for the kind; the caller then keeps its
// previous mask.
std::optional<DecodedReport> decode_buzz_report(std::span<const std::uint8_t> report,
                                                std::uint32_t previous);
std::optional<DecodedReport> decode_arcade_report(std::span<const std::uint8_t> report,
                                                  std::uint32_t previous);
std::optional<DecodedReport> decode_report(UnitKind kind, std::span<const std::uint8_t> report,
                                           std::uint32_t previous);

using LampReport = std::array<std::uint8_t, LAMP_REPORT_SIZE>;

// The bytes handed whole to hid_write; byte 0 is report number 0.
LampReport encode_lamp_report(UnitKind kind, const LampState& lamps);

}  // namespace tallix
