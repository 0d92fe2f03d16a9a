#pragma once
// The cheapest way to watch N devices with a read time-out: N bare threads,
// each calling poll() with that time-out on a descriptor that never becomes
// readable. Its CPU cost is the floor for the program's unit readers.

#include <chrono>

namespace tallix::bench {

// CPU time the threads used together during `window`.
std::chrono::nanoseconds poll_floor_cpu(int threads, std::chrono::milliseconds timeout,
                                        std::chrono::milliseconds window);

}  // namespace tallix::bench
