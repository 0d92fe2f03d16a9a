#pragma once
// Report bytes as text on the control channel: two lower-case hex digits a byte.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "sim_hid/sim_hid.hpp"

namespace simhid::detail {

std::string to_hex(std::span<const std::uint8_t> bytes);
// Nothing for an odd length or a character that is not a hex digit.
std::optional<Bytes> from_hex(std::string_view text);

}  // namespace simhid::detail
