#pragma once
// What /proc says about this process's children, running or zombie.

#include <chrono>
#include <string>
#include <vector>

namespace tallix::testing {

// One "pid state" entry per child, e.g. "4242 Z" for a zombie.
std::vector<std::string> children_of_this_process();

// Waits until this process has no children left (all exited and collected).
// Returns the children still there when `limit` runs out; empty on success.
std::vector<std::string> wait_until_no_children(std::chrono::seconds limit);

}  // namespace tallix::testing
