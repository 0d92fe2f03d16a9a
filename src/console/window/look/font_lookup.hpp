#pragma once
// Finds the scalable font the window's texts are set in.

#include <filesystem>
#include <optional>
#include <string_view>

namespace tallix {

struct FontFiles {
    std::filesystem::path regular;
    std::filesystem::path bold;  // the regular file again when there is no bold one
};

// TrueType or OpenType files of DejaVu Sans that have every character of
// `needed`: on Linux the system's, found through fontconfig; on Windows,
// which has neither, the copy installed beside the program. Nothing when
// there is no such font.
std::optional<FontFiles> find_text_fonts(std::u32string_view needed);

}  // namespace tallix
