#pragma once
// What a hid_device* points to: one open handle on a simulated unit. Like an
// open hidraw file it has its own queue of input reports. The registry's
// mutex guards the members, except `error`: as in HIDAPI, only calls on this
// handle touch it, and the program makes those from one thread.

#include <hidapi/hidapi.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <string>

#include "sim_hid/device_info.hpp"
#include "sim_hid/sim_hid.hpp"
#include "sim_hid/unit.hpp"

struct hid_device_ {
    // Shared so that a handle outlives reset() and stays safe to read and close.
    std::shared_ptr<simhid::detail::Unit> unit;
    std::deque<simhid::Bytes> pending;
    std::condition_variable report_ready;
    bool nonblocking = false;
    std::wstring error;
    simhid::detail::DeviceInfoList info;  // filled on the first hid_get_device_info
};
