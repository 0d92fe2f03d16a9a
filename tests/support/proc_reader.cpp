#include "support/proc_reader.hpp"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace tallix::testing {

namespace {

// The first field of schedstat: nanoseconds spent running. A thread that has
// just ended reads as zero.
std::chrono::nanoseconds run_time(const std::filesystem::path& task) {
    std::ifstream in(task / "schedstat");
    long long ns = 0;
    in >> ns;
    return std::chrono::nanoseconds(in ? ns : 0);
}

struct ThreadTime {
    std::string name;
    std::chrono::nanoseconds run{0};
};

// By thread id, every thread alive now.
std::map<std::string, ThreadTime> thread_times(pid_t pid) {
    std::map<std::string, ThreadTime> times;
    std::error_code error;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        times[task.path().filename().string()] = {name, run_time(task.path())};
    }
    return times;
}

double percent_of(std::chrono::nanoseconds used, std::chrono::milliseconds window) {
    return 100.0 * std::chrono::duration<double>(used) / std::chrono::duration<double>(window);
}

std::optional<long> status_field_kb(pid_t pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string key; in >> key;) {
        if (key == field) {
            long kb = 0;
            if (in >> kb) return kb;
            return std::nullopt;
        }
        std::getline(in, key);
    }
    return std::nullopt;
}

std::size_t entries_in(const std::filesystem::path& directory) {
    std::error_code error;
    std::filesystem::directory_iterator entries(directory, error);
    if (error) throw std::runtime_error("cannot list " + directory.string());
    return static_cast<std::size_t>(std::distance(entries, std::filesystem::directory_iterator()));
}

// The command name in /proc/PID/stat may hold spaces and parentheses; the
// fields after it start behind the last ')'.
bool read_state_and_parent(const std::filesystem::path& file, char& state, pid_t& parent) {
    std::ifstream in(file);
    std::string line;
    if (!std::getline(in, line)) return false;
    const auto name_end = line.rfind(')');
    if (name_end == std::string::npos) return false;
    std::istringstream fields(line.substr(name_end + 1));
    return static_cast<bool>(fields >> state >> parent);
}

}  // namespace

CpuShare cpu_share_over(pid_t pid, std::chrono::milliseconds window) {
    const auto before = thread_times(pid);
    std::this_thread::sleep_for(window);
    CpuShare share;
    for (const auto& [tid, thread] : thread_times(pid)) {
        // A thread born during the window counts from zero.
        const auto earlier = before.find(tid);
        const auto used = thread.run - (earlier != before.end() ? earlier->second.run : std::chrono::nanoseconds{0});
        share.percent += percent_of(used, window);
        share.by_thread_name[thread.name] += percent_of(used, window);
    }
    return share;
}

std::optional<long> peak_rss_kb(pid_t pid) {
    return status_field_kb(pid, "VmHWM:");
}

ProcessUsage usage_of(pid_t pid) {
    const std::filesystem::path proc = "/proc/" + std::to_string(pid);
    const auto resident = status_field_kb(pid, "VmRSS:");
    if (!resident) throw std::runtime_error("no VmRSS for process " + std::to_string(pid));
    return {entries_in(proc / "task"), entries_in(proc / "fd"), static_cast<std::size_t>(*resident)};
}

std::vector<std::string> children_of_this_process() {
    std::vector<std::string> children;
    const pid_t self = getpid();
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        char state = '?';
        pid_t parent = 0;
        // A process may end between listing and reading: it is then no child.
        if (read_state_and_parent(entry.path() / "stat", state, parent) && parent == self) {
            children.push_back(name + " " + state);
        }
    }
    return children;
}

}  // namespace tallix::testing
