#pragma once
// Where this user's files live: the settings on Linux in
// $XDG_CONFIG_HOME/tallix/settings.toml (else ~/.config/tallix/settings.toml),
// on Windows %APPDATA%\Tallix\settings.toml; the matches on Linux in
// $XDG_DATA_HOME/tallix/matches (else ~/.local/share/tallix/matches), on
// Windows %LOCALAPPDATA%\Tallix\matches (they are this computer's, never
// roamed). The folders are taken from the environment first, so that a
// test can point them elsewhere.

#include <filesystem>
#include <optional>
#include <string>

namespace tallix {

// Nothing when the system names no folder for it.
std::optional<std::filesystem::path> settings_file_path();
std::optional<std::filesystem::path> matches_folder_path();

// The path as the moderator reads it (UTF-8).
std::string display_path(const std::filesystem::path& path);

}  // namespace tallix
