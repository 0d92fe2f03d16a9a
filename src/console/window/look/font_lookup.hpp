#pragma once
// Finds a scalable system font with fontconfig.

#include <optional>
#include <string>
#include <string_view>

namespace tallix {

// The file of the best match for a fontconfig pattern such as
// "DejaVu Sans:bold", when that font is a TrueType or OpenType file that has
// every character of `needed`. Nothing when there is no such font.
std::optional<std::string> find_font_file(const std::string& pattern, std::u32string_view needed);

}  // namespace tallix
