#pragma once
// The moderator's terminal in raw mode: keys arrive one at a time, unechoed,
// Ctrl+C arrives as a byte rather than a signal, and output is not
// post-processed (hence the CR LF of every status line).

#include <termios.h>

#include <optional>

namespace tallix {

// The terminal of standard input, or the controlling terminal when standard
// input is something else; -1 when the process has no terminal. The
// controlling terminal is opened once and stays open for the life of the
// process, since the detached key reader may still be reading it.
int moderator_terminal();

// Switches `fd` to raw mode and returns the settings to restore, or nothing
// when `fd` is not a terminal (the console then runs in the current mode).
std::optional<termios> enter_raw_mode(int fd);

// Restores the saved settings when destroyed, on every way out of the console.
class RawGuard {
public:
    RawGuard(int fd, std::optional<termios> saved) : fd_(fd), saved_(saved) {}
    RawGuard(const RawGuard&) = delete;
    RawGuard& operator=(const RawGuard&) = delete;
    ~RawGuard();

private:
    int fd_;
    std::optional<termios> saved_;
};

}  // namespace tallix
