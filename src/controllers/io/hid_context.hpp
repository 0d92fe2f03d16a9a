#pragma once
// Bringing up HIDAPI, listing its devices and owning the ones opened.

#include <hidapi/hidapi.h>

#include <memory>
#include <optional>
#include <string>

#include "controllers/hid_device.hpp"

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

// Takes ownership of a device HIDAPI opened (null stays null): hid_close
// closes it when its last owner lets go.
inline HidDevice own_device(hid_device* device) {
    return HidDevice(device, HidDeviceCloser{hid_close});
}

// HIDAPI's text for its last failure without a device, as UTF-8.
std::string last_hid_error();

}  // namespace tallix
