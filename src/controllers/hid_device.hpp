#pragma once
// Owning handle of an open HIDAPI device: closing happens exactly once, when
// the last owner (an Attached event, then the unit's reader) lets go.

#include <hidapi/hidapi.h>

#include <memory>

namespace tallix {

struct HidDeviceCloser {
    void operator()(hid_device* device) const noexcept { hid_close(device); }
};

using HidDevice = std::unique_ptr<hid_device, HidDeviceCloser>;

}  // namespace tallix
