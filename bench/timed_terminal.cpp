#include "timed_terminal.hpp"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include "support/exec_child.hpp"

namespace tallix::bench {

TimedTerminal::TimedTerminal(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    winsize size{24, 160, 0, 0};
    started_ = Clock::now();
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) throw std::runtime_error("forkpty failed");
    if (pid_ == 0) {
        testing::exec_child(argv, env);
    }
    reader_ = std::jthread([this] { read_until_closed(); });
}

TimedTerminal::~TimedTerminal() {
    if (!reaped_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    reader_.request_stop();
    if (reader_.joinable()) reader_.join();
    close(master_);
}

Clock::time_point TimedTerminal::type(const std::string& bytes) {
    const auto now = Clock::now();
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    return now;
}

void TimedTerminal::signal(int signal_number) {
    kill(pid_, signal_number);
}

void TimedTerminal::read_until_closed() {
    const auto stop = reader_.get_stop_token();
    char buffer[4096];
    while (!stop.stop_requested()) {
        // The short time-out only bounds how long a stop request waits.
        pollfd watch{master_, POLLIN, 0};
        if (poll(&watch, 1, 100) <= 0) continue;
        const ssize_t n = read(master_, buffer, sizeof buffer);
        const auto now = Clock::now();
        if (n < 0 && errno == EINTR) continue;
        std::lock_guard lock(mutex_);
        if (n <= 0) {  // EIO: every slave side is closed, the program has gone
            closed_ = true;
            arrived_.notify_all();
            return;
        }
        partial_.append(buffer, static_cast<std::size_t>(n));
        // Lines end in CR LF (raw mode writes both; a cooked terminal may add a CR).
        for (std::size_t end; (end = partial_.find('\n')) != std::string::npos;) {
            std::string text = partial_.substr(0, end);
            while (!text.empty() && text.back() == '\r') text.pop_back();
            lines_.push_back({now, std::move(text)});
            partial_.erase(0, end + 1);
        }
        arrived_.notify_all();
    }
}

std::size_t TimedTerminal::count_locked(const std::string& needle) const {
    std::size_t found = 0;
    for (const auto& line : lines_) found += line.text.find(needle) != std::string::npos;
    return found;
}

std::size_t TimedTerminal::count(const std::string& needle) const {
    std::lock_guard lock(mutex_);
    return count_locked(needle);
}

std::optional<Clock::time_point> TimedTerminal::wait_line(const std::string& needle, std::size_t nth,
                                                          std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    const bool found =
        arrived_.wait_for(lock, timeout, [&] { return closed_ || count_locked(needle) >= nth; }) &&
        count_locked(needle) >= nth;
    if (!found) return std::nullopt;
    std::size_t seen = 0;
    for (const auto& line : lines_) {
        if (line.text.find(needle) != std::string::npos && ++seen == nth) return line.time;
    }
    return std::nullopt;
}

std::vector<TimedLine> TimedTerminal::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::optional<int> TimedTerminal::wait_exit(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            reaped_ = true;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (Clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace tallix::bench
