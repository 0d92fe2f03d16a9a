/*
 * Builds file names from a date, a time and names, and the QBJ id from a file name.
 * match_file_name joins the parts and leaves the cleaning to safe_file_name, whose order matters:
 * replace characters, cut, trim the end, and then look at what is left for an empty or reserved
 * name.
 */
#include "matches/match_file_name.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>


namespace tallix {

namespace {

// Windows refuses these in a name, and they mean something to shells.
bool refused_character(char c) {
    constexpr std::string_view REFUSED = "<>:\"/\\|?*";
    // Without the cast, UTF-8 bytes from 0x80 up could be negative and be taken for control
    // characters.
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7f || REFUSED.find(c) != std::string_view::npos;
}

// CON, PRN, AUX, NUL, COM1-9 and LPT1-9 name devices on Windows, whatever
// the extension after them.
bool reserved_name(std::string_view name) {
    std::string base(name.substr(0, name.find('.')));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    std::transform(base.begin(), base.end(), base.begin(), [](unsigned char c) { return std::toupper(c); });
    static constexpr std::array<std::string_view, 4> DEVICES{"CON", "PRN", "AUX", "NUL"};
    if (std::find(DEVICES.begin(), DEVICES.end(), base) != DEVICES.end()) return true;
    return base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) && base[3] >= '1' && base[3] <= '9';
}

}  // namespace

std::string safe_file_name(std::string_view name, std::size_t limit) {
    std::string safe;
    for (const char c : name) safe.push_back(refused_character(c) ? '_' : c);
    // Cut on a character's boundary.
    if (safe.size() > limit) {
        // Bytes of the form 10xxxxxx continue a character. If a two-byte one starts at 119 and the
        // limit is 120, the cut moves back to 119 and drops it whole.
        std::size_t cut = limit;
        while (cut > 0 && (static_cast<unsigned char>(safe[cut]) & 0xC0) == 0x80) --cut;
        safe.resize(cut);
    }
    while (!safe.empty() && (safe.back() == ' ' || safe.back() == '.')) safe.pop_back();
    if (safe.empty()) safe = "match";
    if (reserved_name(safe)) safe.insert(0, "_");
    return safe;
}

std::string match_file_name(std::string_view date_time, const std::vector<std::string>& names) {
    std::string name(date_time);
    if (!names.empty()) name += fmt::format(" {}", fmt::join(names, " vs "));
    return safe_file_name(name);
}

std::string match_id_of(std::string_view file_name) {
    // "2026-12-18 09.41 Red (2)" becomes "match_2026_12_18_09_41_red_2". The prefix also means
    // that back() below has a character to look at.
    std::string id = "match_";
    for (const char c : file_name) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) && byte < 0x80) {
            id.push_back(static_cast<char>(std::tolower(byte)));
        } else if (id.back() != '_') {
            id.push_back('_');
        }
    }
    while (id.back() == '_') id.pop_back();
    return id;
}

}  // namespace tallix
