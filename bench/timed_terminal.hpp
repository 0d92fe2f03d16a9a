#pragma once
// Runs a program under a pseudo-terminal and stamps every line it prints
// with the steady-clock time the terminal's master side read it: the moment
// a moderator's terminal emulator could first draw that line.

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tallix::bench {

using Clock = std::chrono::steady_clock;

struct TimedLine {
    Clock::time_point time;
    std::string text;  // without the line ending
};

class TimedTerminal {
public:
    // `env` entries ("NAME=value") are added to this process's environment.
    TimedTerminal(const std::vector<std::string>& argv, const std::vector<std::string>& env);
    // Kills the program if it is still running.
    ~TimedTerminal();
    TimedTerminal(const TimedTerminal&) = delete;
    TimedTerminal& operator=(const TimedTerminal&) = delete;

    pid_t pid() const { return pid_; }
    // Just before the program was started.
    Clock::time_point started() const { return started_; }

    // Types the bytes; returns the time just before they were written.
    Clock::time_point type(const std::string& bytes);
    void signal(int signal_number);
    // The time of the `nth` line (from 1) containing `needle`, once it arrived.
    std::optional<Clock::time_point> wait_line(const std::string& needle, std::size_t nth,
                                               std::chrono::milliseconds timeout);
    std::size_t count(const std::string& needle) const;
    std::vector<TimedLine> lines() const;
    // Waits for the program to end; its exit status (128 + signal when killed).
    std::optional<int> wait_exit(std::chrono::milliseconds timeout);

private:
    void read_until_closed();
    std::size_t count_locked(const std::string& needle) const;

    int master_ = -1;
    pid_t pid_ = -1;
    bool reaped_ = false;
    Clock::time_point started_;
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<TimedLine> lines_;
    std::string partial_;
    bool closed_ = false;
    std::jthread reader_;
};

}  // namespace tallix::bench
