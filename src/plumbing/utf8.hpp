#pragma once
// Wide-character text (what HIDAPI hands out) as UTF-8, for printing and for
// anything that crosses a process boundary. Wide characters are UTF-32
// where wchar_t has 32 bits (Linux) and UTF-16 where it has 16 (Windows),
// whose characters outside the basic plane take a pair of surrogates.

#include <cstdint>
#include <string>
#include <string_view>

namespace tallix {

namespace detail {

constexpr bool is_high_surrogate(std::uint32_t code) { return code >= 0xD800 && code <= 0xDBFF; }
constexpr bool is_low_surrogate(std::uint32_t code) { return code >= 0xDC00 && code <= 0xDFFF; }

}  // namespace detail

// A value that is no Unicode scalar (a surrogate outside a UTF-16 pair, or
// past U+10FFFF) becomes U+FFFD.
inline std::string to_utf8(std::wstring_view text) {
    constexpr bool utf16 = sizeof(wchar_t) == 2;
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        auto code = static_cast<std::uint32_t>(text[at]);
        if (utf16 && detail::is_high_surrogate(code) && at + 1 < text.size() &&
            detail::is_low_surrogate(static_cast<std::uint32_t>(text[at + 1]))) {
            code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<std::uint32_t>(text[at + 1]) - 0xDC00);
            ++at;
        } else if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            code = 0xFFFD;
        }
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return out;
}

}  // namespace tallix
