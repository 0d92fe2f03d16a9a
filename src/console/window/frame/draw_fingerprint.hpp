#pragma once

#include <imgui.h>

#include <cstdint>

namespace tallix {

// A hash of everything a frame would put on screen: vertices, indices, draw
// commands, textures and the display size. Two frames with the same
// fingerprint look the same, so the second need not be rendered.
std::uint64_t draw_fingerprint(const ImDrawData& draw_data);

}  // namespace tallix
