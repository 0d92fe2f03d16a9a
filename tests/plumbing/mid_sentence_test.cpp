#include "plumbing/mid_sentence.hpp"

#include <gtest/gtest.h>

namespace tallix {
namespace {

TEST(MidSentence, ReadsAsPartOfASentence) {
    const std::pair<std::string, std::string> cases[] = {
        {"Permission denied", "permission denied"},
        {"Access is denied.\r\n", "access is denied"},
        {"Not implemented. ", "not implemented"},
        {"HID device gone", "HID device gone"},
        {"no path", "no path"},
        {"A", "a"},
        {"", ""},
    };
    for (const auto& [message, expected] : cases) EXPECT_EQ(mid_sentence(message), expected) << message;
}

}  // namespace
}  // namespace tallix
