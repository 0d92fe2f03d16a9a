#pragma once
// Runs a program under a pseudo-terminal, as a moderator's terminal would:
// the caller types bytes, reads what the program prints, sends signals, and
// reads the terminal's settings after the program has ended. A thread of
// its own reads the terminal as soon as anything arrives and stamps every
// line with the steady-clock time it was read: the moment a terminal
// emulator could first draw it.

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tallix::testing {

using Clock = std::chrono::steady_clock;

struct TimedLine {
    Clock::time_point time;
    std::string text;  // without the line ending
};

class PtyProgram {
public:
    // `env` entries ("NAME=value") replace or add to the caller's environment.
    PtyProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env);
    // Kills the program if it is still running.
    ~PtyProgram();
    PtyProgram(const PtyProgram&) = delete;
    PtyProgram& operator=(const PtyProgram&) = delete;

    pid_t pid() const { return pid_; }
    // Just before the program was started.
    Clock::time_point started() const { return started_; }

    // Types the bytes; returns the time just before they were written.
    Clock::time_point type(std::string_view bytes);
    void signal(int signal_number);

    // Waits until `needle` has appeared `count` times in all output so far
    // (line endings included, so a needle may span lines).
    bool wait_for(const std::string& needle, std::chrono::milliseconds timeout, std::size_t count = 1);
    // The time of the `nth` line (from 1) containing `needle`, once it arrived.
    std::optional<Clock::time_point> wait_line(const std::string& needle, std::size_t nth,
                                               std::chrono::milliseconds timeout);
    // Lines containing `needle` so far.
    std::size_t count(const std::string& needle) const;

    // Reading line by line, each line once, from where the last read stopped:
    // hands every complete line to `on_line` until it returns true (true) or
    // `timeout` passes (false). For long runs of hundreds of thousands of lines.
    bool read_lines(const std::function<bool(std::string_view)>& on_line, std::chrono::milliseconds timeout);
    // The next unread line, or nothing when none comes in time.
    std::optional<std::string> next_line(std::chrono::milliseconds timeout);
    // Reads lines until one equals `line`; the lines passed over are dropped.
    bool skip_to(std::string_view line, std::chrono::milliseconds timeout);

    // Waits for the program to end and for its last output; its exit status
    // (128 + signal when it was killed).
    std::optional<int> wait_exit(std::chrono::milliseconds timeout);

    std::string output() const;
    std::vector<std::string> lines() const;
    std::vector<TimedLine> timed_lines() const;
    // The terminal's settings as the program left them.
    termios settings() const;

private:
    void read_until_closed(std::stop_token stop);
    std::size_t count_in_output(const std::string& needle) const;

    int master_ = -1;
    pid_t pid_ = -1;
    std::optional<int> status_;
    Clock::time_point started_;

    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::string output_;
    std::string partial_line_;
    std::vector<TimedLine> lines_;
    std::size_t unread_ = 0;  // the first line read_lines has not handed out
    bool closed_ = false;     // every slave side is closed: the program has gone
    std::jthread reader_;
};

std::size_t count_of(const std::string& haystack, const std::string& needle);

}  // namespace tallix::testing
