// KeyDecoder and the moderator's key map over arbitrary terminal input. A read
// can end anywhere, even inside an escape sequence, so the keys (and the
// commands they give) must not depend on where the input was cut, once the
// decoder has been flushed.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "console/key_decoder.hpp"
#include "fuzz/fuzz_check.hpp"

namespace {

using tallix::fuzz::require;

// Splitting at every point costs one decoding per byte; past this size only
// byte-by-byte feeding is compared, which keeps each input quick.
constexpr std::size_t SPLIT_EVERYWHERE_MAX = 256;

struct Decoded {
    std::vector<tallix::KeyPress> keys;
    std::vector<tallix::Command> commands;
    bool operator==(const Decoded&) const = default;
};

// Feeds `data` in pieces of `piece` bytes after a first piece of `first`.
Decoded decode(std::span<const std::uint8_t> data, std::size_t first, std::size_t piece) {
    tallix::KeyDecoder decoder;
    Decoded decoded;
    auto take = [&](std::vector<tallix::KeyPress> keys) {
        decoded.keys.insert(decoded.keys.end(), keys.begin(), keys.end());
    };
    std::size_t at = 0;
    for (std::size_t length = first; at < data.size(); length = piece) {
        const std::size_t count = std::min(length, data.size() - at);
        take(decoder.feed(data.subspan(at, count)));
        at += count;
    }
    take(decoder.flush());
    require(!decoder.pending(), "nothing is pending after a flush");
    require(decoder.flush().empty(), "a second flush yields nothing");
    require(decoded.keys.size() <= data.size(), "never more keys than bytes");
    for (const auto& key : decoded.keys) {
        if (const auto command = tallix::command_for(key)) decoded.commands.push_back(*command);
    }
    return decoded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    const Decoded whole = decode(input, size, size);
    require(decode(input, 1, 1) == whole, "feeding byte by byte gives the same keys");
    if (size <= SPLIT_EVERYWHERE_MAX) {
        for (std::size_t cut = 1; cut < size; ++cut) {
            require(decode(input, cut, size) == whole, "one cut anywhere gives the same keys");
        }
    }
    return 0;
}
