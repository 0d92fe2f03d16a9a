#pragma once
// What a running process holds, read from /proc: the measures a long run must
// give back.

#include <sys/types.h>

#include <cstddef>

namespace tallix::testing {

struct ProcessUsage {
    std::size_t threads = 0;          // entries of /proc/PID/task
    std::size_t descriptors = 0;      // entries of /proc/PID/fd
    std::size_t resident_kib = 0;     // VmRSS of /proc/PID/status
};

// Throws std::runtime_error when the process is gone.
ProcessUsage usage_of(pid_t pid);

}  // namespace tallix::testing
