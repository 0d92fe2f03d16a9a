// The HIDAPI 0.13 C functions, answered by the simulated units. Arguments the
// real library would crash on fail cleanly instead.

#include <hidapi/hidapi.h>

#include <cwchar>
#include <string>

#include "sim_hid/device_handle.hpp"
#include "sim_hid/unit_registry.hpp"

using simhid::detail::UnitRegistry;

namespace {

// The library-wide error text. Per thread, so that the scanner thread reading
// its enumeration error never races a failure on another thread.
thread_local std::wstring global_error;

constexpr const wchar_t* NO_ERROR_TEXT = L"Success";
constexpr const wchar_t* UNSUPPORTED = L"Not supported by the simulated device";

int fail_unsupported(hid_device* device) {
    if (device != nullptr) device->error = UNSUPPORTED;
    return -1;
}

int copy_string(const wchar_t* text, wchar_t* out, size_t maxlen) {
    if (out == nullptr || maxlen == 0) return -1;
    std::wcsncpy(out, text, maxlen);
    out[maxlen - 1] = L'\0';
    return 0;
}

}  // namespace

extern "C" {

int hid_init(void) {
    global_error.clear();
    return UnitRegistry::instance().init(global_error);
}

int hid_exit(void) {
    UnitRegistry::instance().exit();
    return 0;
}

struct hid_device_info* hid_enumerate(unsigned short vendor_id, unsigned short product_id) {
    global_error.clear();
    return UnitRegistry::instance().enumerate(vendor_id, product_id, global_error);
}

void hid_free_enumeration(struct hid_device_info* devs) {
    simhid::detail::free_device_info_list(devs);
}

hid_device* hid_open(unsigned short vendor_id, unsigned short product_id, const wchar_t* serial_number) {
    global_error.clear();
    return UnitRegistry::instance().open(vendor_id, product_id, serial_number, global_error);
}

hid_device* hid_open_path(const char* path) {
    global_error.clear();
    if (path == nullptr) {
        global_error = L"Failed to open a device: no path given";
        return nullptr;
    }
    return UnitRegistry::instance().open_path(path, global_error);
}

int hid_write(hid_device* dev, const unsigned char* data, size_t length) {
    if (dev == nullptr || data == nullptr) return -1;
    return UnitRegistry::instance().write(dev, data, length);
}

int hid_read_timeout(hid_device* dev, unsigned char* data, size_t length, int milliseconds) {
    if (dev == nullptr || (data == nullptr && length > 0)) return -1;
    return UnitRegistry::instance().read(dev, data, length, milliseconds);
}

int hid_read(hid_device* dev, unsigned char* data, size_t length) {
    if (dev == nullptr) return -1;
    return hid_read_timeout(dev, data, length, UnitRegistry::instance().nonblocking(dev) ? 0 : -1);
}

int hid_set_nonblocking(hid_device* dev, int nonblock) {
    if (dev == nullptr) return -1;
    UnitRegistry::instance().set_nonblocking(dev, nonblock != 0);
    return 0;
}

int hid_send_feature_report(hid_device* dev, const unsigned char*, size_t) {
    return fail_unsupported(dev);
}

int hid_get_feature_report(hid_device* dev, unsigned char*, size_t) {
    return fail_unsupported(dev);
}

int hid_get_input_report(hid_device* dev, unsigned char*, size_t) {
    return fail_unsupported(dev);
}

void hid_close(hid_device* dev) {
    if (dev != nullptr) UnitRegistry::instance().close(dev);
}

int hid_get_manufacturer_string(hid_device* dev, wchar_t* string, size_t maxlen) {
    if (dev == nullptr) return -1;
    return copy_string(UnitRegistry::instance().device_info(dev)->manufacturer_string, string, maxlen);
}

int hid_get_product_string(hid_device* dev, wchar_t* string, size_t maxlen) {
    if (dev == nullptr) return -1;
    return copy_string(UnitRegistry::instance().device_info(dev)->product_string, string, maxlen);
}

int hid_get_serial_number_string(hid_device* dev, wchar_t* string, size_t maxlen) {
    if (dev == nullptr) return -1;
    return copy_string(UnitRegistry::instance().device_info(dev)->serial_number, string, maxlen);
}

struct hid_device_info* hid_get_device_info(hid_device* dev) {
    if (dev == nullptr) return nullptr;
    return UnitRegistry::instance().device_info(dev);
}

int hid_get_indexed_string(hid_device* dev, int, wchar_t*, size_t) {
    return fail_unsupported(dev);
}

const wchar_t* hid_error(hid_device* dev) {
    const std::wstring& error = dev != nullptr ? dev->error : global_error;
    return error.empty() ? NO_ERROR_TEXT : error.c_str();
}

const struct hid_api_version* hid_version(void) {
    static const hid_api_version version{HID_API_VERSION_MAJOR, HID_API_VERSION_MINOR, HID_API_VERSION_PATCH};
    return &version;
}

const char* hid_version_str(void) {
    return HID_API_VERSION_STR;
}

}  // extern "C"
