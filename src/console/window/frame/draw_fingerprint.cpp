#include "console/window/frame/draw_fingerprint.hpp"

#include <cstddef>
#include <cstring>

namespace tallix {

namespace {

// A multiply-xorshift mix over 8-byte words: a frame's few tens of kilobytes
// hash in microseconds, which matters when an idle window checks 25 frames a
// second.
class FrameHash {
public:
    void add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        std::size_t offset = 0;
        for (; offset + sizeof(std::uint64_t) <= size; offset += sizeof(std::uint64_t)) {
            std::uint64_t word;
            std::memcpy(&word, bytes + offset, sizeof word);
            mix(word);
        }
        std::uint64_t tail = 0;
        if (offset < size) std::memcpy(&tail, bytes + offset, size - offset);
        mix(tail ^ (static_cast<std::uint64_t>(size) << 56));
    }
    template <class T>
    void add_value(const T& value) {
        add(&value, sizeof value);
    }
    std::uint64_t value() const { return hash_; }

private:
    void mix(std::uint64_t word) {
        hash_ = (hash_ ^ word) * 0x9E3779B97F4A7C15ULL;
        hash_ ^= hash_ >> 29;
    }

    std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

}  // namespace

std::uint64_t draw_fingerprint(const ImDrawData& draw_data) {
    FrameHash hash;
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
