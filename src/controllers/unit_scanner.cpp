#include "controllers/unit_scanner.hpp"

#include <string>
#include <thread>

#include "controllers/unit_kind.hpp"
#include "game/detached_thread.hpp"

namespace tallix {

namespace {

HidDevice open_unit(const hid_device_info& entry, const std::string& path) {
    if (!path.empty()) return HidDevice(hid_open_path(path.c_str()));
    // Some platforms list an interface without a path; the serial number is
    // then the only way back to it.
    if (entry.serial_number && entry.serial_number[0] != L'\0') {
        return HidDevice(hid_open(entry.vendor_id, entry.product_id, entry.serial_number));
    }
    return HidDevice();
}

}  // namespace

bool attach_new_units(const hid_device_info* devices, Sender<AppEvent>& events, OpenPaths& open_paths) {
    for (const hid_device_info* entry = devices; entry; entry = entry->next) {
        const auto kind = recognise(entry->vendor_id, entry->product_id);
        if (!kind) continue;
        std::string path = entry->path ? entry->path : "";
        if (open_paths.contains(path)) continue;

        // Not recorded when the open fails, so the unit is tried again next pass.
        HidDevice device = open_unit(*entry, path);
        if (!device) continue;
        open_paths.insert(path);

        // A failed send drops the event, which closes the device.
        if (!events.send(event::Attached{*kind, std::move(device), std::move(path)})) return false;
    }
    return true;
}

void run_unit_scanner(ScannerArgs args) {
    while (args.events.receiver_alive()) {
        args.devices = enumerate_all();
        if (!attach_new_units(args.devices.get(), args.events, *args.open_paths)) return;
        std::this_thread::sleep_for(args.interval);
    }
}

void start_unit_scanner(ScannerArgs args) {
    spawn_detached(run_unit_scanner, std::move(args));
}

}  // namespace tallix
