#pragma once

#include <imgui.h>

#include "console/window/view/palette.hpp"

namespace tallix {

// ImGui blends with straight alpha, so a premultiplied colour is divided back
// by its alpha; drawing it as it stands would darken every translucent tint.
inline ImU32 to_im_color(Rgba premultiplied) {
    if (premultiplied.a == 0) return IM_COL32(0, 0, 0, 0);
    auto straight = [&](std::uint8_t byte) {
        const unsigned value = (byte * 255u + premultiplied.a / 2u) / premultiplied.a;
        return value > 255u ? 255u : value;
    };
    return IM_COL32(straight(premultiplied.r), straight(premultiplied.g), straight(premultiplied.b),
                    premultiplied.a);
}

}  // namespace tallix
