// The phone message reader over whatever a stranger on the network may send:
// it never crashes or reads out of bounds, and what it accepts keeps the
// protocol's promises (a token is one of ours or none, a name obeys the name
// rules, numbers are finite). A text the writer escapes reads back whole.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.hpp"
#include "game/teams.hpp"
#include "phones/json_object.hpp"
#include "phones/phone_messages.hpp"
#include "plumbing/json_string.hpp"
#include "plumbing/unicode_text.hpp"

namespace {

using tallix::fuzz::require;

void check_message(const tallix::PhoneMessage& message) {
    if (const auto* join = std::get_if<tallix::JoinMessage>(&message)) {
        require(join->token.empty() || tallix::is_phone_token(join->token), "a join's token is ours or none");
        require(tallix::character_count(join->name) <= tallix::TEAM_NAME_LIMIT, "a name has at most 32 characters");
        require(!tallix::has_control_character(join->name), "a name has no control character");
    } else if (const auto* tap = std::get_if<tallix::TapMessage>(&message)) {
        require(!tap->at || std::isfinite(*tap->at), "a tap's time is finite");
    } else if (const auto* pong = std::get_if<tallix::PongMessage>(&message)) {
        require(std::isfinite(pong->server_stamp) && std::isfinite(pong->page_time), "a pong's times are finite");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto message = tallix::read_phone_message(text)) check_message(*message);

    // Whatever the bytes, escaped by the writer they read back as they were
    // (once malformed UTF-8 is made well formed, as JSON requires).
    const std::string valid = tallix::keep_characters(text, [](std::uint32_t) { return true; });
    const auto object = tallix::read_json_object("{\"v\":" + tallix::json_string(valid) + "}");
    require(object.has_value(), "an escaped text is valid JSON");
    const auto* back = std::get_if<std::string>(&object->at("v"));
    require(back != nullptr && *back == valid, "an escaped text reads back whole");
    return 0;
}
