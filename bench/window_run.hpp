#pragma once
// One run of the window console on a private headless display: idle without
// units, then join-and-withdraw rounds on four units, then peak memory.

#include <random>
#include <vector>

#include "proc_stats.hpp"
#include "tallix_process.hpp"

namespace tallix::bench {

struct WindowPlan {
    std::chrono::milliseconds idle_window;
    std::size_t queue_rounds;
};

struct WindowFigures {
    CpuShare idle;  // all of the program's threads; the X server is another process
    std::vector<double> press_to_status_ms;
    long peak_rss_kb = 0;
    bool output_closed_before_idle = false;  // the audio output had gone quiet
};

WindowFigures run_window(const Workspace& workspace, const WindowPlan& plan, std::mt19937& random);

}  // namespace tallix::bench
