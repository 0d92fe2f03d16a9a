#pragma once
// UTF-8 for everything that crosses a process boundary (environment, control
// socket); wide strings for what HIDAPI hands out. The way back is the
// program's own to_utf8 (plumbing/utf8.hpp).

#include <string>
#include <string_view>

namespace simhid::detail {

// Malformed bytes become U+FFFD.
std::wstring widen(std::string_view utf8);

}  // namespace simhid::detail
