#pragma once
// Paths from UTF-8 names and back, whatever the system's own encoding of
// names is (Windows' is UTF-16, and a narrow string there is read in the
// ANSI code page, which cannot spell every name).

#include <filesystem>
#include <string>
#include <string_view>

namespace tallix {

inline std::filesystem::path utf8_path(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string utf8_name(const std::filesystem::path& path) {
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
}

}  // namespace tallix
