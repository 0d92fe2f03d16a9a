#pragma once
// A system's message ("Permission denied", "Access is denied.") as it reads
// in the middle of one of the program's sentences: its first letter in lower
// case, unless the first word is an acronym ("SAPI"), and no full stop or
// line break at its end.

#include <string>

namespace tallix {

inline std::string mid_sentence(std::string text) {
    while (!text.empty() && (text.back() == '.' || text.back() == ' ' || text.back() == '\r' || text.back() == '\n')) {
        text.pop_back();
    }
    const auto is_upper = [](char c) { return c >= 'A' && c <= 'Z'; };
    if (!text.empty() && is_upper(text[0]) && (text.size() == 1 || !is_upper(text[1]))) {
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    }
    return text;
}

}  // namespace tallix
