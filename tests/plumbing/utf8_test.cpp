#include "plumbing/utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tallix {
namespace {

struct Utf8Case {
    std::wstring wide;
    std::string utf8;
};

TEST(ToUtf8, EncodesEachLengthAndReplacesWhatIsNoCharacter) {
    std::vector<Utf8Case> cases = {
        {L"", ""},
        {L"no hidraw access", "no hidraw access"},
        {L"\u00e9", "\xC3\xA9"},                         // two bytes
        {L"players 1\u20134", "players 1\xE2\x80\x93" "4"},  // three: an en dash
        {L"\U0001F514", "\xF0\x9F\x94\x94"},             // four: outside the basic plane
        {std::wstring(1, static_cast<wchar_t>(0xD800)), "\xEF\xBF\xBD"},  // a lone surrogate
        {std::wstring{static_cast<wchar_t>(0xDC00), static_cast<wchar_t>(0xD800), L'x'},
         "\xEF\xBF\xBD\xEF\xBF\xBD" "x"},  // surrogates out of order
    };
    // Only a 32-bit wchar_t can hold a value past U+10FFFF.
    if constexpr (sizeof(wchar_t) == 4) cases.push_back({std::wstring(1, static_cast<wchar_t>(0x110000)), "\xEF\xBF\xBD"});
    for (const Utf8Case& c : cases) {
        EXPECT_EQ(to_utf8(c.wide), c.utf8) << "for " << c.utf8;
    }
}

TEST(ToWide, DecodesEachLengthAndReplacesWhatIsNoCharacter) {
    const Utf8Case cases[] = {
        {L"", ""},
        {L"7 Player", "7 Player"},
        {L"\u00e9", "\xC3\xA9"},
        {L"READY \u2014 waiting", "READY \xE2\x80\x94 waiting"},
        {L"\U0001F514", "\xF0\x9F\x94\x94"},                  // a surrogate pair where wchar_t has 16 bits
        {L"\ufffdx", "\x80x"},                                  // a continuation byte alone
        {L"\ufffd", "\xE2\x80"},                                // cut short at the end
        {L"\ufffd\ufffd", "\xC0\xAF"},                           // overlong
        {L"\ufffd", "\xED\xA0\x80"},                            // an encoded surrogate
        {L"\ufffd\ufffd\ufffd\ufffd", "\xF5\x80\x80\x80"},  // past U+10FFFF: starts no character
    };
    for (const Utf8Case& c : cases) {
        EXPECT_EQ(to_wide(c.utf8), c.wide) << "for " << c.utf8;
        if (c.wide.find(L'\ufffd') == std::wstring::npos) {
            EXPECT_EQ(to_utf8(to_wide(c.utf8)), c.utf8);
        }
    }
}

}  // namespace
}  // namespace tallix
