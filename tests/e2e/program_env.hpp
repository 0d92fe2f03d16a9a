#pragma once
// How end-to-end tests start the shipped binary: the simulated HID layer
// preloaded and driven over a control socket, no audio device, no speech
// command, no display.

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "sim_hid/sim_hid_client.hpp"

namespace tallix::testing {

// A fresh control socket path per program run.
inline std::string control_socket_path() {
    static std::atomic<int> counter{0};
    return (std::filesystem::temp_directory_path() /
            ("tallix-e2e-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".sock"))
        .string();
}

// `units` in the simulated layer's notation ("buzz:/dev/hidraw0,...") are
// plugged before the program starts.
inline std::vector<std::string> program_env(const std::string& socket, const std::string& units = {},
                                            std::vector<std::string> extra = {}) {
    std::vector<std::string> env = simhid::preload_environment(socket, units);
    env.insert(env.end(), {"SDL_AUDIODRIVER=dummy", "PATH=/nonexistent", "DISPLAY=", "TERM=xterm"});
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

}  // namespace tallix::testing
