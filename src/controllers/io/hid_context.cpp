#include "controllers/io/hid_context.hpp"

namespace tallix {

HidDeviceList enumerate_all() {
    return HidDeviceList(hid_enumerate(0, 0));
}

std::optional<std::string> init_hid(HidDeviceList& first_list) {
    if (hid_init() != 0) {
        std::string reason = to_utf8(hid_error(nullptr));
        return reason.empty() ? "hid_init failed" : reason;
    }
    // A machine with no HID device at all is not a failure: buzzers may be
    // plugged in later, and the scanner will find them.
    first_list = enumerate_all();
    return std::nullopt;
}

std::string to_utf8(const wchar_t* text) {
    std::string out;
    if (!text) return out;
    for (; *text; ++text) {
        auto code = static_cast<std::uint32_t>(*text);
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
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
