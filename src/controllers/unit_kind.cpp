/*
 * Matches USB ids against one table and holds the facts that differ by kind: player count, label
 * and report interval. The vendor list is computed from the same table at compile time, so a new
 * row reaches both lookups. Phones have no row, so `recognise` never returns that kind.
 */
#include "controllers/unit_kind.hpp"

#include <algorithm>
#include <array>

namespace tallix {

namespace {

struct KnownDevice {
    std::uint16_t vendor_id;
    std::uint16_t product_id;
    UnitKind kind;
};

constexpr std::array<KnownDevice, 3> KNOWN_DEVICES{{
    {0x054C, 0x0002, UnitKind::BuzzSet},
    {0x054C, 0x1000, UnitKind::BuzzSet},
    {0x0079, 0x0006, UnitKind::ArcadeEncoder},
}};

// Sized for the case where no two rows share a vendor; `count` says how many entries are filled.
struct VendorIds {
    std::array<std::uint16_t, KNOWN_DEVICES.size()> ids{};
    std::size_t count = 0;
};

// Drawn from the table above, so that it stays the one place the ids are
// written: each vendor once, where the table first names it.
constexpr VendorIds VENDOR_IDS = [] {
    VendorIds vendors;
    for (const KnownDevice& known : KNOWN_DEVICES) {
        const auto end = vendors.ids.begin() + static_cast<std::ptrdiff_t>(vendors.count);
        // The search stops at the filled part. The second 0x054C row finds the first and is
        // skipped, so three rows leave two ids.
        if (std::find(vendors.ids.begin(), end, known.vendor_id) == end) vendors.ids[vendors.count++] = known.vendor_id;
    }
    return vendors;
}();

}  // namespace

std::optional<UnitKind> recognise(std::uint16_t vendor_id, std::uint16_t product_id) {
    for (const auto& known : KNOWN_DEVICES) {
        if (known.vendor_id == vendor_id && known.product_id == product_id) return known.kind;
    }
    return std::nullopt;
}

std::span<const std::uint16_t> recognised_vendor_ids() {
    // The view covers static storage, so it stays valid after the call.
    return {VENDOR_IDS.ids.data(), VENDOR_IDS.count};
}

std::size_t players_of(UnitKind kind) {
    switch (kind) {
        case UnitKind::BuzzSet: return 4;
        case UnitKind::ArcadeEncoder: return 12;
        case UnitKind::Phone: return 1;
    }
    return 0;
}

std::string_view label_of(UnitKind kind) {
    switch (kind) {
        case UnitKind::BuzzSet: return "Buzz unit";
        case UnitKind::ArcadeEncoder: return "Arcade encoder";
        case UnitKind::Phone: return "Phone";
    }
    return "";
}

std::chrono::milliseconds report_interval(UnitKind kind) {
    return kind == UnitKind::Phone ? std::chrono::milliseconds(0) : std::chrono::milliseconds(10);
}

}  // namespace tallix
