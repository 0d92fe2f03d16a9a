#pragma once
// How tests and the bench start the shipped program: the simulated HID layer
// preloaded and driven over a control socket, and by default no audio
// device, no speech command and no display.

#include <filesystem>
#include <string>
#include <vector>

namespace tallix::testing {

// What the program says, once, after its first announcement when it finds
// no speech command (as with program_env's search path).
inline const std::string NO_SPEECH_LINE =
    "Speech unavailable (no say, spd-say or espeak-ng found); player numbers will not be spoken.";

// A fresh control socket path in the temporary directory, per program run.
std::string control_socket_path();

// A fresh folder for one run's settings (XDG_CONFIG_HOME), not yet made:
// no run reads or writes the real user's settings, nor another run's. The
// folders go when the test program ends.
std::string settings_home_path();

// The environment entries for one run. `units` in the simulated layer's
// notation ("buzz:/dev/hidraw0,...") are plugged before the program starts;
// the `extra` entries come last and win over the defaults
// (SDL_AUDIODRIVER=dummy, PATH=/nonexistent, DISPLAY=, TERM=xterm,
// XDG_CONFIG_HOME=settings_home_path() and XDG_DATA_HOME below it, for the
// match files).
std::vector<std::string> program_env(const std::string& socket, const std::string& units = {},
                                     std::vector<std::string> extra = {});

}  // namespace tallix::testing
