#pragma once
// Moments as ISO 8601 with the local offset and milliseconds, as match files
// give them: "2026-12-18T09:41:03.123+01:00".

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace tallix {

using WallTime = std::chrono::system_clock::time_point;

// `at`, written in the time zone `offset` away from UTC.
std::string iso_time(WallTime at, std::chrono::minutes offset);

// The moment a text of that form gives, with its offset; nothing when it
// is not of that form.
struct IsoTime {
    WallTime at;
    std::chrono::minutes offset{0};
};
std::optional<IsoTime> read_iso_time(std::string_view text);

}  // namespace tallix
