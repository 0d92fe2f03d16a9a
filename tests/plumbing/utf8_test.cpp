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

}  // namespace
}  // namespace tallix
