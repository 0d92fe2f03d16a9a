#pragma once
// The two kinds of controller unit, how they are recognised on the USB bus,
// and how many players each serves.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tallix {

enum class UnitKind : std::uint8_t {
    BuzzSet = 0,        // USB receiver serving four handsets
    ArcadeEncoder = 1,  // twelve-button arcade encoder board
    Phone = 2,          // a phone's page on the room's network: one player, no lamps
};

// The kind of unit a HID interface is, or nothing when it is not a unit.
std::optional<UnitKind> recognise(std::uint16_t vendor_id, std::uint16_t product_id);

// Every vendor id of a recognised unit, once each, in the order the table of
// units first names them (Buzz! receivers, then arcade encoders): what the
// scanner asks the system for, so that no other device is looked at.
std::span<const std::uint16_t> recognised_vendor_ids();

// 4 for a BuzzSet, 12 for an ArcadeEncoder, 1 for a Phone.
std::size_t players_of(UnitKind kind);

// "Buzz unit", "Arcade encoder" or "Phone".
std::string_view label_of(UnitKind kind);

// How long a press may lie before the report that carries it: the unit's
// USB interrupt endpoint reports at most every 10 ms (bInterval 10 in the
// descriptors of the Buzz! receivers and of the DragonRise encoder; Linux
// polls such an endpoint every 8 ms). 0 for a phone, whose taps carry
// their own time.
std::chrono::milliseconds report_interval(UnitKind kind);

}  // namespace tallix
