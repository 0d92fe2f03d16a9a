#pragma once
// The small part of JSON that phones speak: one flat object whose values are
// texts, numbers, true, false or null. Anything else (a nested object, an
// array, a second value after the object, text that is not UTF-8) reads as
// nothing, so that a message from a stranger on the network can only be
// understood or dropped.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tallix {

using JsonValue = std::variant<std::nullptr_t, bool, double, std::string>;
using JsonObject = std::map<std::string, JsonValue, std::less<>>;

std::optional<JsonObject> read_json_object(std::string_view text);

}  // namespace tallix
