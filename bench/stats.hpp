#pragma once
// Order statistics of latency samples, in milliseconds.

#include <cstddef>
#include <vector>

namespace tallix::bench {

struct Summary {
    std::size_t count = 0;
    double p50 = 0.0;
    double p99 = 0.0;
    double max = 0.0;
};

// Nearest-rank percentiles (p99 of 100 samples is the 99th smallest), so a
// reported figure is always one that was actually measured.
Summary summarise(std::vector<double> samples_ms);

}  // namespace tallix::bench
