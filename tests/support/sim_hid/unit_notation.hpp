#pragma once
// Units written as text, for the control channel and for units plugged before
// the program starts (TALLIX_SIM_HID_UNITS):
//   KIND:PATH[:SERIAL] entries separated by commas, e.g.
//   "buzz:/dev/hidraw0,arcade:/dev/hidraw1,wired-buzz::SERIAL7,046d/c52b:/dev/hidraw5"
// KIND is buzz (054C:1000), wired-buzz (054C:0002), arcade (0079:0006) or a
// VVVV/PPPP pair in hex. An empty PATH makes a unit without a path.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim_hid/sim_hid.hpp"

namespace simhid::detail {

// Nothing when KIND is not one of the forms above.
std::optional<UnitDescription> unit_from_kind(std::string_view kind, std::string path, std::wstring serial_number);

// The VVVV/PPPP form of a unit's kind.
std::string kind_of(const UnitDescription& description);

// Throws std::invalid_argument naming the entry it cannot read.
std::vector<UnitDescription> parse_unit_list(std::string_view list);

}  // namespace simhid::detail
