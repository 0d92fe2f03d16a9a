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

std::vector<std::string> program_env(const std::string& socket, const std::string& units,
                                     std::vector<std::string> extra) {
    std::vector<std::string> env = simhid::preload_environment(socket, units);
    env.insert(env.end(), {"SDL_AUDIODRIVER=dummy", "PATH=/nonexistent", "DISPLAY=", "TERM=xterm"});
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

}  // namespace tallix::testing
