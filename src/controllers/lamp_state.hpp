#pragma once

#include <array>

namespace tallix {

// Lamps 1 to 4 of a unit; element k is the lamp of handset k+1. True means lit.
using LampState = std::array<bool, 4>;

inline constexpr LampState ALL_DARK{false, false, false, false};
inline constexpr LampState ALL_LIT{true, true, true, true};

}  // namespace tallix
