#include "console/window/draw_fingerprint.hpp"

#include <cstddef>

namespace tallix {

namespace {

// FNV-1a, 64 bit: a few hundred kilobytes per second at 25 frames is nothing.
class Fnv1a {
public:
    void add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            hash_ = (hash_ ^ bytes[i]) * 0x100000001b3ULL;
        }
    }
    template <class T>
    void add_value(const T& value) {
        add(&value, sizeof value);
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

}  // namespace

std::uint64_t draw_fingerprint(const ImDrawData& draw_data) {
    Fnv1a hash;
    hash.add_value(draw_data.DisplayPos.x);
    hash.add_value(draw_data.DisplayPos.y);
    hash.add_value(draw_data.DisplaySize.x);
    hash.add_value(draw_data.DisplaySize.y);
    hash.add_value(draw_data.FramebufferScale.x);
    hash.add_value(draw_data.FramebufferScale.y);
    for (int list = 0; list < draw_data.CmdListsCount; ++list) {
        const ImDrawList& draw_list = *draw_data.CmdLists[list];
        hash.add(draw_list.VtxBuffer.Data, static_cast<std::size_t>(draw_list.VtxBuffer.size_in_bytes()));
        hash.add(draw_list.IdxBuffer.Data, static_cast<std::size_t>(draw_list.IdxBuffer.size_in_bytes()));
        for (const ImDrawCmd& command : draw_list.CmdBuffer) {
            hash.add_value(command.ClipRect.x);
            hash.add_value(command.ClipRect.y);
            hash.add_value(command.ClipRect.z);
            hash.add_value(command.ClipRect.w);
            hash.add_value(command.TextureId);
            hash.add_value(command.VtxOffset);
            hash.add_value(command.IdxOffset);
            hash.add_value(command.ElemCount);
        }
    }
    hash.add_value(draw_data.CmdListsCount);
    return hash.value();
}

}  // namespace tallix
