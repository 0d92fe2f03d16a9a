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

}  // namespace

std::chrono::nanoseconds process_cpu(pid_t pid) {
    std::chrono::nanoseconds total{0};
    std::error_code error;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) total += run_time(task.path());
    return total;
}

std::chrono::nanoseconds own_thread_cpu(pid_t tid) {
    return run_time("/proc/self/task/" + std::to_string(tid));
}

double cpu_percent_over(pid_t pid, std::chrono::milliseconds window) {
    const auto before = process_cpu(pid);
    std::this_thread::sleep_for(window);
    const auto used = process_cpu(pid) - before;
    return 100.0 * std::chrono::duration<double>(used) / std::chrono::duration<double>(window);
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
