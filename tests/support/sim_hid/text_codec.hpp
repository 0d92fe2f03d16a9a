#pragma once
// UTF-8 for everything that crosses a process boundary (environment, control
// socket); wide strings for what HIDAPI hands out.

#include <string>
#include <string_view>

namespace simhid::detail {

// Malformed bytes become U+FFFD.
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view text);

}  // namespace simhid::detail
