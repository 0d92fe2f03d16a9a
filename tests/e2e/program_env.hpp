#pragma once
// How end-to-end tests start the shipped binary: the simulated HID layer
// preloaded, no audio device, no speech command, no display.

#include <string>
#include <vector>

namespace tallix::testing {

inline std::vector<std::string> program_env(std::vector<std::string> extra = {}) {
    std::vector<std::string> env{
        std::string("LD_PRELOAD=") + SIM_HID_PRELOAD,
        // The sanitizer runtimes want to be first in the library list; the
        // preloaded layer only replaces HIDAPI's functions, so the order is safe.
        "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0",
        "SDL_AUDIODRIVER=dummy",
        "PATH=/nonexistent",
        "DISPLAY=",
        "TERM=xterm",
    };
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

}  // namespace tallix::testing
