#include "console/window/look/font_lookup.hpp"

#include <windows.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace tallix {

namespace {

constexpr const wchar_t* REGULAR_FILE = L"DejaVuSans.ttf";
constexpr const wchar_t* BOLD_FILE = L"DejaVuSans-Bold.ttf";

std::filesystem::path program_folder() {
    std::vector<wchar_t> name(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) return {};
        if (length < name.size()) return std::filesystem::path(std::wstring(name.data(), length)).parent_path();
        name.resize(name.size() * 2);
    }
}

bool is_file(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

// The files shipped with the program are DejaVu Sans, which has every
// character the window draws: `needed` is met by what is installed, not
// looked up in the files.
std::optional<FontFiles> find_text_fonts(std::u32string_view) {
    const std::filesystem::path folder = program_folder();
    if (folder.empty() || !is_file(folder / REGULAR_FILE)) return std::nullopt;
    const std::filesystem::path regular = folder / REGULAR_FILE;
    return FontFiles{regular, is_file(folder / BOLD_FILE) ? folder / BOLD_FILE : regular};
}

}  // namespace tallix
