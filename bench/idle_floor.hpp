#pragma once
// What an idle program of this kind cannot help costing, measured in the
// bench's own process: an open, silent SDL output of the program's format
// and buffer (SDL's audio thread wakes once a buffer), plus, where units are
// attached, one thread per unit waiting out 4 ms reads. The program's idle
// windows alternate with windows of this floor, and the medians are compared,
// since single windows vary widely on a shared machine.

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <vector>

#include "support/proc_reader.hpp"

namespace tallix::bench {

using testing::CpuShare;

struct IdleComparison {
    double program_percent = 0.0;  // median over the program's windows, of one core
    double floor_percent = 0.0;    // median over the floor's windows
    CpuShare program_window;       // the program's median window, by thread name
};

// `pairs` windows of the program, each followed by one of the floor with
// `pollers` polling threads.
IdleComparison compare_with_floor(pid_t program, int pollers, std::size_t pairs, std::chrono::milliseconds window);

}  // namespace tallix::bench
