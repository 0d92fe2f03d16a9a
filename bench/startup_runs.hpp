#pragma once
// Start-up time of the terminal console: from starting the program to the
// last line of its banner on the terminal.

#include <cstddef>
#include <vector>

#include "tallix_process.hpp"

namespace tallix::bench {

// Milliseconds from fork to the banner's last line read, for one launch.
double startup_ms(TallixProcess& tallix);

// `launches` launches that quit as soon as the banner is out.
std::vector<double> startup_runs(const Workspace& workspace, std::size_t launches);

}  // namespace tallix::bench
