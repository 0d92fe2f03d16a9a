#pragma once

#include <string>
#include <string_view>

namespace tallix {

// `text` as a JSON string, quotes included: every character a string may not
// hold as it is, and every control character, escaped.
std::string json_string(std::string_view text);

}  // namespace tallix
