#include "support/program_env.hpp"

#include <unistd.h>

#include <atomic>

#include "sim_hid/sim_hid_client.hpp"

namespace tallix::testing {

std::string control_socket_path() {
    static std::atomic<int> counter{0};
    return (std::filesystem::temp_directory_path() /
            ("tallix-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".sock"))
        .string();
}

namespace {

// Every run's settings folder lives under one folder per test program,
// removed with the program.
struct SettingsHomes {
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("tallix-settings-" + std::to_string(getpid()));
    std::atomic<int> counter{0};
    ~SettingsHomes() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
};

}  // namespace

std::string settings_home_path() {
    static SettingsHomes homes;
    return (homes.root / std::to_string(homes.counter++)).string();
}

std::vector<std::string> program_env(const std::string& socket, const std::string& units,
                                     std::vector<std::string> extra) {
    std::vector<std::string> env = simhid::preload_environment(socket, units);
    // The settings and the match files of a folder of the run's own.
    const std::string home = settings_home_path();
    env.insert(env.end(), {"SDL_AUDIODRIVER=dummy", "PATH=/nonexistent", "DISPLAY=", "TERM=xterm",
                           "XDG_CONFIG_HOME=" + home, "XDG_DATA_HOME=" + home + "/data"});
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

}  // namespace tallix::testing
