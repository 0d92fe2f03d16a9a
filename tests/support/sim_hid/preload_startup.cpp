// Start-up of the LD_PRELOAD build: plugs the units named in
// TALLIX_SIM_HID_UNITS and serves TALLIX_SIM_HID_CONTROL, before main runs.

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "sim_hid/control_server.hpp"
#include "sim_hid/sim_hid.hpp"
#include "sim_hid/unit_notation.hpp"

namespace {

// Never destroyed: the program may exit while a client is connected, and its
// thread must not outlive the object it runs in.
simhid::detail::ControlServer* control_server = nullptr;

__attribute__((constructor)) void start_simulated_units() {
    try {
        if (const char* units = std::getenv("TALLIX_SIM_HID_UNITS"); units != nullptr) {
            for (const auto& spec : simhid::detail::parse_unit_list(units)) simhid::plug(spec);
        }
        if (const char* path = std::getenv("TALLIX_SIM_HID_CONTROL"); path != nullptr && *path != '\0') {
            control_server = new simhid::detail::ControlServer(path);
        }
    } catch (const std::exception& failure) {
        // A test set up wrongly: say so before the program runs with no units.
        std::fprintf(stderr, "simulated HID layer: %s\n", failure.what());
        std::abort();
    }
}

}  // namespace
