#pragma once
// What a match's files are called: the date, the time and the teams,
// "2026-12-18 09.41 Red vs Blue", made safe for every file system: no
// character Windows refuses in a name, no name Windows keeps for devices,
// no trailing dot or space, and short enough for any of them.

#include <string>
#include <string_view>
#include <vector>

namespace tallix {

// At most this many bytes (UTF-8) before the extension: well within the
// 255 that file systems allow, with room for " (2)" and an extension.
inline constexpr std::size_t MATCH_NAME_LIMIT = 120;

// `date_time` ("2026-12-18 09.41") and the competitors' names.
std::string match_file_name(std::string_view date_time, const std::vector<std::string>& names);

// One name made safe on its own.
std::string safe_file_name(std::string_view name, std::size_t limit = MATCH_NAME_LIMIT);

// The match's own id for its QBJ file, from its file name: letters, digits
// and underscores only.
std::string match_id_of(std::string_view file_name);

}  // namespace tallix
