#pragma once
// Owning handle of an open HID device: closing happens exactly once, when the
// last owner (an Attached event, then the unit's reader) lets go. The game
// passes handles along without knowing the HID library: the device is
// HIDAPI's opaque `hid_device_`, and the HID layer that opened it supplies
// the function that closes it.

#include <memory>

struct hid_device_;

namespace tallix {

struct HidDeviceCloser {
    void (*close)(hid_device_*) = nullptr;
    void operator()(hid_device_* device) const noexcept {
        if (close) close(device);
    }
};

using HidDevice = std::unique_ptr<hid_device_, HidDeviceCloser>;

}  // namespace tallix
