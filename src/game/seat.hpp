#pragma once

#include <cstdint>

namespace tallix {

// One player position: a unit slot and the handset or button within it.
struct Seat {
    std::uint64_t unit = 0;
    std::uint64_t index = 0;
    bool operator==(const Seat&) const = default;
};

}  // namespace tallix
