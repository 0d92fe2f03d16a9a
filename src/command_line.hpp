#pragma once

#include <span>

namespace tallix {

struct CommandLine {
    bool self_test = false;  // "--selftest": takes precedence over "--cli"
    bool terminal = false;   // "--cli"
    bool queue_start = false;  // "--queue"
};

// Each flag is set by an argument exactly equal to its text, in any position;
// every other argument is ignored.
CommandLine parse_command_line(std::span<const char* const> args);

}  // namespace tallix
