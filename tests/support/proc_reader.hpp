#pragma once
// What the kernel's /proc says about a process: CPU time over its threads,
// memory, threads and descriptors, and this process's children.

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tallix::testing {

// Run times come from /proc/PID/task/*/schedstat: the same per-thread run
// time that the kernel splits into utime and stime, but in nanoseconds
// instead of 10 ms ticks (a tick is 0.1 % of a 10 s window, too coarse for a
// fraction of a percent).

// CPU time during a window, in percent of one core: the whole process and
// its threads grouped by name (SDL's audio thread, llvmpipe's workers...).
struct CpuShare {
    double percent = 0.0;
    std::map<std::string, double> by_thread_name;
};

// The process's CPU time during the next `window`.
CpuShare cpu_share_over(pid_t pid, std::chrono::milliseconds window);

// VmHWM: the largest resident set the process has had, in kB.
std::optional<long> peak_rss_kb(pid_t pid);

struct ProcessUsage {
    std::size_t threads = 0;       // entries of /proc/PID/task
    std::size_t descriptors = 0;   // entries of /proc/PID/fd
    std::size_t resident_kib = 0;  // VmRSS of /proc/PID/status
};

// Throws std::runtime_error when the process is gone.
ProcessUsage usage_of(pid_t pid);

// This process's children, running or zombie: one "pid state" entry per
// child, e.g. "4242 Z" for a zombie.
std::vector<std::string> children_of_this_process();

}  // namespace tallix::testing
