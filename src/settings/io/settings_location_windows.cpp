#include "settings/io/settings_location.hpp"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <cstdlib>

#include "plumbing/utf8.hpp"

namespace tallix {

namespace {

// The environment first: it is what a test (and a moderator's own
// redirection) can set.
std::optional<std::filesystem::path> known_folder(const wchar_t* variable, REFKNOWNFOLDERID id) {
    if (const wchar_t* value = _wgetenv(variable); value != nullptr && value[0] != L'\0') {
        return std::filesystem::path(value);
    }
    PWSTR folder = nullptr;
    std::optional<std::filesystem::path> found;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &folder))) found = std::filesystem::path(folder);
    CoTaskMemFree(folder);
    return found;
}

}  // namespace

std::optional<std::filesystem::path> settings_file_path() {
    const auto folder = known_folder(L"APPDATA", FOLDERID_RoamingAppData);
    if (!folder) return std::nullopt;
    return *folder / L"Tallix" / L"settings.toml";
}

std::optional<std::filesystem::path> matches_folder_path() {
    const auto folder = known_folder(L"LOCALAPPDATA", FOLDERID_LocalAppData);
    if (!folder) return std::nullopt;
    return *folder / L"Tallix" / L"matches";
}

std::string display_path(const std::filesystem::path& path) {
    return to_utf8(path.native());
}

}  // namespace tallix
