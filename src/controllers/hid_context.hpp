#pragma once
// Bringing up HIDAPI and listing its devices.

#include <hidapi/hidapi.h>

#include <memory>
#include <optional>
#include <string>

namespace tallix {

struct HidDeviceListFree {
    void operator()(hid_device_info* list) const noexcept { hid_free_enumeration(list); }
};

// One enumeration: a linked list of HID interfaces, possibly empty (null).
using HidDeviceList = std::unique_ptr<hid_device_info, HidDeviceListFree>;

// All HID devices on the system. Empty both when none is present and when the
// enumeration failed: HIDAPI 0.13 does not tell the two apart.
HidDeviceList enumerate_all();

// Initialises HIDAPI and takes the first enumeration. Returns the HID layer's
// description of the failure when initialisation fails.
std::optional<std::string> init_hid(HidDeviceList& first_list);

// HIDAPI's wide-character texts as UTF-8.
std::string to_utf8(const wchar_t* text);

}  // namespace tallix
