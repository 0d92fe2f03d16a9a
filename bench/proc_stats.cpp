#include "proc_stats.hpp"

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace tallix::bench {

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

}  // namespace

std::chrono::nanoseconds own_thread_cpu(pid_t tid) {
    return run_time("/proc/self/task/" + std::to_string(tid));
}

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
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string key; in >> key;) {
        if (key == "VmHWM:") {
            long kb = 0;
            if (in >> kb) return kb;
            return std::nullopt;
        }
        std::getline(in, key);
    }
    return std::nullopt;
}

}  // namespace tallix::bench
