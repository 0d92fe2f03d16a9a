#include "reliability/console_process.hpp"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include "support/exec_child.hpp"

namespace tallix::testing {

namespace {

constexpr std::string_view LINE_END = "\r\n";

}  // namespace

ConsoleProcess::ConsoleProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    winsize size{24, 120, 0, 0};
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) throw std::runtime_error("forkpty failed");
    if (pid_ == 0) {
        exec_child(argv, env);
    }
}

ConsoleProcess::~ConsoleProcess() {
    if (!status_ && pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
}

void ConsoleProcess::type(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(master_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void ConsoleProcess::signal(int signal_number) { kill(pid_, signal_number); }

bool ConsoleProcess::read_some(std::chrono::milliseconds timeout) {
    pollfd watch{master_, POLLIN, 0};
    if (poll(&watch, 1, static_cast<int>(timeout.count())) <= 0) return true;
    char buffer[65536];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n > 0) {
        pending_.append(buffer, static_cast<std::size_t>(n));
        return true;
    }
    return n < 0 && errno == EINTR;  // EIO: the program has closed the terminal
}

bool ConsoleProcess::read_lines(const std::function<bool(std::string_view)>& on_line,
                                std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        std::size_t start = 0;
        bool done = false;
        for (std::size_t end; !done && (end = pending_.find(LINE_END, start)) != std::string::npos;) {
            done = on_line(std::string_view(pending_).substr(start, end - start));
            start = end + LINE_END.size();
        }
        pending_.erase(0, start);
        if (done) return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !read_some(left)) return false;
    }
}

bool ConsoleProcess::skip_to(std::string_view line, std::chrono::milliseconds timeout) {
    return read_lines([&](std::string_view seen) { return seen == line; }, timeout);
}

std::optional<int> ConsoleProcess::wait_exit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!status_) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        read_some(std::chrono::milliseconds(20));
        pending_.clear();
    }
    return status_;
}

}  // namespace tallix::testing
