#pragma once
// The unit scanner: every pass lists the HID devices, opens each recognised
// unit that nobody holds yet and hands it to the game as an Attached event.
// Enumeration can block for seconds while the kernel probes a new device, so
// it runs on a thread of its own and never delays the game.

#include <chrono>

#include "controllers/hid_context.hpp"
#include "controllers/open_paths.hpp"
#include "game/app_event.hpp"
#include "game/channel.hpp"

namespace tallix {

inline constexpr auto SCAN_INTERVAL = std::chrono::milliseconds(1500);

struct ScannerArgs {
    Sender<AppEvent> events;
    HidDeviceList devices;  // the last enumeration; replaced on every pass
    SharedOpenPaths open_paths;
    std::chrono::milliseconds interval = SCAN_INTERVAL;
};

// One pass over a device list. Returns false once the event queue's receiving
// end is gone.
bool attach_new_units(const hid_device_info* devices, Sender<AppEvent>& events, OpenPaths& open_paths);

// Passes every `interval` until the event queue's receiving end is gone.
void run_unit_scanner(ScannerArgs args);

// Starts the scanner on a detached thread; stops the program when the thread
// cannot be created.
void start_unit_scanner(ScannerArgs args);

}  // namespace tallix
