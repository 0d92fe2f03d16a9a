// Start-up of the hidapi.dll build, as the library loads, before the program
// under test calls hid_init: takes the simulation's settings from the
// environment (which Wine hands over from the test), plugs the units named
// in TALLIX_SIM_HID_UNITS, logs writes to TALLIX_SIM_HID_WRITE_LOG and
// serves TALLIX_SIM_HID_CONTROL, the file that gets the control port.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "sim_hid/control_server.hpp"
#include "sim_hid/sim_hid.hpp"
#include "sim_hid/text_codec.hpp"
#include "sim_hid/unit_notation.hpp"

namespace {

// Never destroyed: the program may exit while a client is connected, and the
// server's thread must not outlive the object it runs in.
simhid::detail::ControlServer* control_server = nullptr;

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

__attribute__((constructor)) void start_simulated_units() {
    try {
        simhid::set_init_error(simhid::detail::widen(environment("TALLIX_SIM_HID_INIT_ERROR")));
        simhid::set_write_log(environment("TALLIX_SIM_HID_WRITE_LOG"));
        for (const auto& description : simhid::detail::parse_unit_list(environment("TALLIX_SIM_HID_UNITS"))) {
            simhid::plug(description);
        }
        const std::string port_file = environment("TALLIX_SIM_HID_CONTROL");
        if (!port_file.empty()) control_server = new simhid::detail::ControlServer(port_file);
    } catch (const std::exception& failure) {
        // A test set up wrongly: say so rather than run the program without units.
        std::fprintf(stderr, "simulated HID layer: %s\n", failure.what());
        std::abort();
    }
}

}  // namespace
