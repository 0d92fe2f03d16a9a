// Uses HIDAPI the way the program does, for the preload test: waits for a
// unit, echoes its first input report back as an output report, then reads
// until the unit goes. Prints one line a step on stdout, and names any
// simulation setting that programs it started would inherit. Stays until its
// standard input closes, so the test's last control command gets its answer.

#include <hidapi/hidapi.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

std::string narrow(const wchar_t* text) {
    std::string ascii;
    for (; *text != L'\0'; ++text) ascii.push_back(*text < 0x80 ? static_cast<char>(*text) : '?');
    return ascii;
}

hid_device* open_first_unit() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        hid_device_info* units = hid_enumerate(0, 0);
        if (units != nullptr) {
            std::printf("found %04x:%04x %s\n", units->vendor_id, units->product_id, units->path);
            hid_device* device = *units->path != '\0'
                                     ? hid_open_path(units->path)
                                     : hid_open(units->vendor_id, units->product_id, units->serial_number);
            hid_free_enumeration(units);
            return device;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return nullptr;
}

}  // namespace

int main() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    for (const char* name :
         {"LD_PRELOAD", "TALLIX_SIM_HID_CONTROL", "TALLIX_SIM_HID_UNITS", "TALLIX_SIM_HID_INIT_ERROR"}) {
        if (std::getenv(name) != nullptr) std::printf("inherited %s\n", name);
    }
    if (hid_init() != 0) {
        std::printf("hid_init failed: %s\n", narrow(hid_error(nullptr)).c_str());
        return 1;
    }
    hid_device* device = open_first_unit();
    if (device == nullptr) {
        std::printf("no unit: %s\n", narrow(hid_error(nullptr)).c_str());
        return 2;
    }
    unsigned char report[64];
    const int length = hid_read_timeout(device, report, sizeof report, 30000);
    if (length <= 0 || hid_write(device, report, static_cast<size_t>(length)) != length) {
        std::printf("no report echoed\n");
        return 3;
    }
    std::printf("echoed %d bytes\n", length);
    while (hid_read_timeout(device, report, sizeof report, 30000) >= 0) {
    }
    std::printf("gone: %s\n", narrow(hid_error(device)).c_str());
    hid_close(device);
    hid_exit();
    char ignored;
    while (read(STDIN_FILENO, &ignored, 1) > 0) {
    }
    return 0;
}
