#include "support/pty_program.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "support/eventually.hpp"
#include "support/prepared_exec.hpp"

namespace tallix::testing {

namespace {

// A stop request waits at most this long for the reader's poll.
constexpr int READER_POLL_MS = 100;

}  // namespace

PtyProgram::PtyProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    const PreparedExec program(argv, env);
    winsize size{24, 160, 0, 0};
    int slave = -1;
    if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty failed");
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    started_ = Clock::now();
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // The terminal becomes the child's controlling terminal and its
        // standard streams: only system calls until exec.
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        dup2(slave, STDIN_FILENO);
        dup2(slave, STDOUT_FILENO);
        dup2(slave, STDERR_FILENO);
        if (slave > STDERR_FILENO) close(slave);
        program.exec();
    }
    close(slave);
    reader_ = std::jthread([this](std::stop_token stop) { read_until_closed(stop); });
}

PtyProgram::~PtyProgram() {
    if (!status_ && pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    reader_.request_stop();
    if (reader_.joinable()) reader_.join();
    if (master_ >= 0) close(master_);
}

Clock::time_point PtyProgram::type(std::string_view bytes) {
    const auto now = Clock::now();
    while (!bytes.empty()) {
        const ssize_t n = write(master_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return now;
}

void PtyProgram::signal(int signal_number) {
    kill(pid_, signal_number);
}

void PtyProgram::read_until_closed(std::stop_token stop) {
    char buffer[65536];
    while (!stop.stop_requested()) {
        pollfd watch{master_, POLLIN, 0};
        if (poll(&watch, 1, READER_POLL_MS) <= 0) continue;
        const ssize_t n = read(master_, buffer, sizeof buffer);
        const auto now = Clock::now();
        if (n < 0 && errno == EINTR) continue;
        std::lock_guard lock(mutex_);
        if (n <= 0) {  // EIO: every slave side is closed
            closed_ = true;
            arrived_.notify_all();
            return;
        }
        output_.append(buffer, static_cast<std::size_t>(n));
        partial_line_.append(buffer, static_cast<std::size_t>(n));
        // Lines end in CR LF: raw mode writes both, a cooked terminal turns a
        // lone LF into CR LF. A CR LF written in cooked mode thus arrives as
        // CR CR LF, and the line keeps the first CR.
        for (std::size_t end; (end = partial_line_.find('\n')) != std::string::npos;) {
            std::string text = partial_line_.substr(0, end);
            if (!text.empty() && text.back() == '\r') text.pop_back();
            lines_.push_back({now, std::move(text)});
            partial_line_.erase(0, end + 1);
        }
        arrived_.notify_all();
    }
}

std::size_t PtyProgram::count_in_output(const std::string& needle) const {
    return count_of(output_, needle);
}

bool PtyProgram::wait_for(const std::string& needle, std::chrono::milliseconds timeout, std::size_t count) {
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, timeout, [&] { return closed_ || count_in_output(needle) >= count; });
    return count_in_output(needle) >= count;
}

std::optional<Clock::time_point> PtyProgram::wait_line(const std::string& needle, std::size_t nth,
                                                       std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    std::optional<Clock::time_point> found;
    auto find = [&] {
        std::size_t seen = 0;
        for (const TimedLine& line : lines_) {
            if (line.text.find(needle) != std::string::npos && ++seen == nth) {
                found = line.time;
                return true;
            }
        }
        return false;
    };
    arrived_.wait_for(lock, timeout, [&] { return find() || closed_; });
    return found;
}

std::size_t PtyProgram::count(const std::string& needle) const {
    std::lock_guard lock(mutex_);
    std::size_t found = 0;
    for (const TimedLine& line : lines_) found += line.text.find(needle) != std::string::npos;
    return found;
}

bool PtyProgram::read_lines(const std::function<bool(std::string_view)>& on_line, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    std::unique_lock lock(mutex_);
    for (;;) {
        while (unread_ < lines_.size()) {
            // The caller's check runs outside the lock; lines are only ever appended.
            const std::string line = lines_[unread_++].text;
            lock.unlock();
            const bool done = on_line(line);
            lock.lock();
            if (done) return true;
        }
        if (closed_) return false;
        if (arrived_.wait_until(lock, deadline) == std::cv_status::timeout && unread_ == lines_.size()) return false;
    }
}

std::optional<std::string> PtyProgram::next_line(std::chrono::milliseconds timeout) {
    std::optional<std::string> next;
    read_lines([&](std::string_view line) {
        next.emplace(line);
        return true;
    }, timeout);
    return next;
}

bool PtyProgram::skip_to(std::string_view line, std::chrono::milliseconds timeout) {
    return read_lines([&](std::string_view seen) { return seen == line; }, timeout);
}

std::optional<int> PtyProgram::wait_exit(std::chrono::milliseconds timeout) {
    const bool ended = eventually([&] {
        if (status_) return true;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
    }, timeout, std::chrono::milliseconds(5));
    if (!ended) return std::nullopt;
    // What the program wrote last is still on its way through the terminal
    // (or held open by a child it started, for a moment).
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, std::chrono::seconds(1), [&] { return closed_; });
    return status_;
}

std::string PtyProgram::output() const {
    std::lock_guard lock(mutex_);
    return output_;
}

std::vector<std::string> PtyProgram::lines() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> texts;
    for (const TimedLine& line : lines_) texts.push_back(line.text);
    if (!partial_line_.empty()) texts.push_back(partial_line_);
    return texts;
}

std::vector<TimedLine> PtyProgram::timed_lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

termios PtyProgram::settings() const {
    termios current{};
    tcgetattr(master_, &current);
    return current;
}

std::size_t count_of(const std::string& haystack, const std::string& needle) {
    std::size_t count = 0;
    for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) {
        ++count;
    }
    return count;
}

}  // namespace tallix::testing
