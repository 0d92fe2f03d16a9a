#pragma once
// What the kernel knows about a process: CPU time over all its threads and
// its peak resident memory.

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>

namespace tallix::bench {

// Run times come from /proc/PID/task/*/schedstat: the same per-thread run
// time that the kernel splits into utime and stime, but in nanoseconds
// instead of 10 ms ticks (a tick is 0.1 % of a 10 s window, too coarse for a
// 0.2 % target).

// Run time of one thread of this process.
std::chrono::nanoseconds own_thread_cpu(pid_t tid);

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

}  // namespace tallix::bench
