#pragma once
// Runs a program under a pseudo-terminal, as a moderator's terminal would:
// the test types bytes, reads what the program prints, sends signals, and
// reads the terminal's settings after the program has ended.

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tallix::testing {

class PtyProcess {
public:
    // `env` entries ("NAME=value") are added to the test's own environment.
    PtyProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env);
    ~PtyProcess();
    PtyProcess(const PtyProcess&) = delete;
    PtyProcess& operator=(const PtyProcess&) = delete;

    void type(const std::string& bytes);
    void signal(int signal_number);

    // Reads until `needle` has appeared `count` times in all output so far.
    bool wait_for(const std::string& needle, std::chrono::milliseconds timeout, std::size_t count = 1);
    // Reads until the program closes the terminal, then collects its status.
    std::optional<int> wait_exit(std::chrono::milliseconds timeout);

    const std::string& output() const { return output_; }
    // Output split at CR LF.
    std::vector<std::string> lines() const;
    // The terminal's settings as the program left them.
    termios settings() const;
    pid_t pid() const { return pid_; }

private:
    bool read_some(std::chrono::milliseconds timeout);
    bool poll_ready() const;

    int master_ = -1;
    pid_t pid_ = -1;
    std::string output_;
    std::optional<int> status_;
};

std::size_t count_of(const std::string& haystack, const std::string& needle);

}  // namespace tallix::testing
