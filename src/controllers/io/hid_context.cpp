#include "controllers/io/hid_context.hpp"

#include "plumbing/utf8.hpp"

namespace tallix {

HidDeviceList enumerate_all() {
    return HidDeviceList(hid_enumerate(0, 0));
}

std::optional<std::string> init_hid(HidDeviceList& first_list) {
    if (hid_init() != 0) {
        std::string reason = last_hid_error();
        return reason.empty() ? "hid_init failed" : reason;
    }
    // A machine with no HID device at all is not a failure: buzzers may be
    // plugged in later, and the scanner will find them.
    first_list = enumerate_all();
    return std::nullopt;
}

std::string last_hid_error() {
    const wchar_t* text = hid_error(nullptr);
    return text ? to_utf8(text) : std::string();
}

}  // namespace tallix
