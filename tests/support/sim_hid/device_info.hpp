#pragma once
// hid_device_info entries as HIDAPI hands them out: C allocations, so that
// hid_free_enumeration can release lists the program holds.

#include <hidapi/hidapi.h>

#include <memory>

#include "sim_hid/sim_hid.hpp"

namespace simhid::detail {

// A fresh entry with every string duplicated and `next` null.
hid_device_info* make_device_info(const UnitDescription& description);

// Frees the entry and every entry after it.
void free_device_info_list(hid_device_info* list);

struct DeviceInfoListFree {
    void operator()(hid_device_info* list) const noexcept { free_device_info_list(list); }
};
using DeviceInfoList = std::unique_ptr<hid_device_info, DeviceInfoListFree>;

}  // namespace simhid::detail
