#pragma once
// The real binary under a pseudo-terminal, with its output taken line by line
// as it arrives. Long runs print hundreds of thousands of lines, so each line
// is looked at once instead of searching the whole output again on every read.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallix::testing {

class ConsoleProcess {
public:
    // `env` entries ("NAME=value") are added to the test's own environment.
    ConsoleProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env);
    ~ConsoleProcess();
    ConsoleProcess(const ConsoleProcess&) = delete;
    ConsoleProcess& operator=(const ConsoleProcess&) = delete;

    void type(std::string_view bytes);
    void signal(int signal_number);

    // Hands every complete line (without its CR LF) to `on_line`, in order,
    // until `on_line` returns true or `timeout` passes. True when it returned
    // true. Lines after the one that ended the wait are kept for the next call.
    bool read_lines(const std::function<bool(std::string_view)>& on_line, std::chrono::milliseconds timeout);
    // Reads lines until one equals `line`; the lines passed over are dropped.
    bool skip_to(std::string_view line, std::chrono::milliseconds timeout);

    // Drops the output until the program ends, then collects its status.
    std::optional<int> wait_exit(std::chrono::milliseconds timeout);

    pid_t pid() const { return pid_; }

private:
    // False when the program has closed the terminal.
    bool read_some(std::chrono::milliseconds timeout);

    int master_ = -1;
    pid_t pid_ = -1;
    std::string pending_;  // bytes after the last line handed out
    std::optional<int> status_;
};

}  // namespace tallix::testing
