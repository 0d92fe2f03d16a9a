/*
 * Turns moments into fixed-width text and back. iso_time moves the moment by the offset and prints
 * the calendar fields; read_iso_time checks the punctuation, takes the numbers by position and
 * takes the offset away again. What is finer than a millisecond is lost on the way.
 */
#include "matches/iso_time.hpp"

#include <fmt/format.h>

#include <charconv>
#include <cstdlib>

namespace tallix {

namespace {

using namespace std::chrono;

// The digits at `at` of `text` as a number; nothing when they are not all digits.
std::optional<int> digits(std::string_view text, std::size_t at, std::size_t count) {
    if (at + count > text.size()) return std::nullopt;
    int value = 0;
    const char* begin = text.data() + at;
    const auto [end, error] = std::from_chars(begin, begin + count, value);
    // from_chars stops at the first character that does not fit: of "1x" it takes one of two, and
    // the text is refused.
    if (error != std::errc() || end != begin + count) return std::nullopt;
    return value;
}

}  // namespace

std::string iso_time(WallTime at, minutes offset) {
    const auto local = time_point_cast<milliseconds>(at) + offset;
    // floor goes down even before 1970, so the time of day below is not negative.
    const sys_days day = floor<days>(local);
    const year_month_day date(day);
    const hh_mm_ss time(local - day);
    // The sign is written apart, so an offset of -210 minutes becomes "-03:30".
    const auto whole = std::abs(offset.count());
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}{}{:02}:{:02}", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), time.hours().count(),
                       time.minutes().count(), time.seconds().count(), time.subseconds().count(),
                       offset.count() < 0 ? '-' : '+', whole / 60, whole % 60);
}

std::optional<IsoTime> read_iso_time(std::string_view text) {
    // 2026-12-18T09:41:03.123+01:00
    if (text.size() != 29 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != '.' || (text[23] != '+' && text[23] != '-') || text[26] != ':') {
        return std::nullopt;
    }
    const auto y = digits(text, 0, 4), mo = digits(text, 5, 2), d = digits(text, 8, 2);
    const auto h = digits(text, 11, 2), mi = digits(text, 14, 2), s = digits(text, 17, 2), ms = digits(text, 20, 3);
    const auto oh = digits(text, 24, 2), om = digits(text, 27, 2);
    if (!y || !mo || !d || !h || !mi || !s || !ms || !oh || !om) return std::nullopt;
    const year_month_day date{year(*y), month(static_cast<unsigned>(*mo)), day(static_cast<unsigned>(*d))};
    if (!date.ok() || *h > 23 || *mi > 59 || *s > 59 || *oh > 23 || *om > 59) return std::nullopt;
    // The sign covers hours and minutes alike: "-03:30" is -210 minutes.
    const minutes offset = (text[23] == '-' ? -1 : 1) * (hours(*oh) + minutes(*om));
    const auto local = sys_days(date) + hours(*h) + minutes(*mi) + seconds(*s) + milliseconds(*ms);
    // 09:41:03.123 at +01:00 is 08:41:03.123 in UTC.
    return IsoTime{time_point_cast<system_clock::duration>(local - offset), offset};
}

}  // namespace tallix
