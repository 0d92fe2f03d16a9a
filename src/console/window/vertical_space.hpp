#pragma once

#include <imgui.h>

namespace tallix {

// Extra space between two items, on top of the layout's usual item gap.
inline void vertical_space(float points, float scale) {
    ImGui::Dummy(ImVec2(0.0f, points * scale - ImGui::GetStyle().ItemSpacing.y));
}

}  // namespace tallix
