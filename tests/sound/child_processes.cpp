#include "child_processes.hpp"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace tallix::testing {

namespace {

struct ProcStat {
    char state = '?';
    pid_t parent = 0;
};

// The command name in /proc/PID/stat may hold spaces and parentheses; the
// fields after it start behind the last ')'.
bool read_stat(const std::filesystem::path& file, ProcStat& stat) {
    std::ifstream in(file);
    std::string line;
    if (!std::getline(in, line)) return false;
    const auto name_end = line.rfind(')');
    if (name_end == std::string::npos) return false;
    std::istringstream fields(line.substr(name_end + 1));
    return static_cast<bool>(fields >> stat.state >> stat.parent);
}

}  // namespace

std::vector<std::string> children_of_this_process() {
    std::vector<std::string> children;
    const pid_t self = getpid();
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        ProcStat stat;
        // A process may end between listing and reading: it is then no child.
        if (read_stat(entry.path() / "stat", stat) && stat.parent == self) children.push_back(name + " " + stat.state);
    }
    return children;
}

std::vector<std::string> wait_until_no_children(std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        auto children = children_of_this_process();
        if (children.empty() || std::chrono::steady_clock::now() >= deadline) return children;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace tallix::testing
