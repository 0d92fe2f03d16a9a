#include "settings/io/settings_location.hpp"

#include <cstdlib>

namespace tallix {

namespace {

// Set and absolute: a relative folder is to be ignored.
std::optional<std::filesystem::path> absolute_folder(const char* variable) {
    const char* value = std::getenv(variable);
    if (value == nullptr || value[0] != '/') return std::nullopt;
    return std::filesystem::path(value);
}

}  // namespace

std::optional<std::filesystem::path> settings_file_path() {
    auto folder = absolute_folder("XDG_CONFIG_HOME");
    if (!folder) {
        const auto home = absolute_folder("HOME");
        if (!home) return std::nullopt;
        folder = *home / ".config";
    }
    return *folder / "tallix" / "settings.toml";
}

std::optional<std::filesystem::path> matches_folder_path() {
    auto folder = absolute_folder("XDG_DATA_HOME");
    if (!folder) {
        const auto home = absolute_folder("HOME");
        if (!home) return std::nullopt;
        folder = *home / ".local" / "share";
    }
    return *folder / "tallix" / "matches";
}

std::string display_path(const std::filesystem::path& path) {
    return path.string();
}

}  // namespace tallix
