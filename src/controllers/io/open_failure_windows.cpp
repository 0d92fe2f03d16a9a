#include "controllers/io/open_failure.hpp"

#include <string_view>

#include "controllers/io/hid_context.hpp"
#include "plumbing/mid_sentence.hpp"

namespace tallix {

namespace {

// HIDAPI's Windows backend words a failed open as the step that failed, the
// error's number and the system's text: "open_device: (0x00000005) Access
// is denied." Only the system's text says anything to a moderator.
std::string system_text_of(std::string text) {
    constexpr std::string_view NUMBER_START = ": (0x";
    const std::size_t number = text.find(NUMBER_START);
    if (number != std::string::npos) {
        const std::size_t number_end = text.find(") ", number);
        if (number_end != std::string::npos) text.erase(0, number_end + 2);
    }
    return mid_sentence(text);
}

}  // namespace

// The reason is the library's own: HIDAPI keeps it until the next call.
void forget_open_failure() {}

std::string open_failure_reason() {
    return system_text_of(last_hid_error());
}

}  // namespace tallix
