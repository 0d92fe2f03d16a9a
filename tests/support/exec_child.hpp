#pragma once
// The child's half of starting the program under test: add the extra
// environment entries and replace the process with `argv`. Called between
// fork and exec, so it only does what is safe there.

#include <string>
#include <vector>

namespace tallix::testing {

// Never returns: exits with status 127 when the program cannot be started.
[[noreturn]] void exec_child(const std::vector<std::string>& argv, const std::vector<std::string>& env);

}  // namespace tallix::testing
