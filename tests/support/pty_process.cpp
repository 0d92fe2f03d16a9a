#include "support/pty_process.hpp"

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

PtyProcess::PtyProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    winsize size{24, 120, 0, 0};
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) throw std::runtime_error("forkpty failed");
    if (pid_ == 0) {
        exec_child(argv, env);
    }
}

PtyProcess::~PtyProcess() {
    if (!status_ && pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
}

void PtyProcess::type(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

void PtyProcess::signal(int signal_number) { kill(pid_, signal_number); }

bool PtyProcess::read_some(std::chrono::milliseconds timeout) {
    pollfd watch{master_, POLLIN, 0};
    if (poll(&watch, 1, static_cast<int>(timeout.count())) <= 0) return true;
    char buffer[4096];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n > 0) {
        output_.append(buffer, static_cast<std::size_t>(n));
        return true;
    }
    return n < 0 && errno == EINTR;  // EIO: the program has closed the terminal
}

bool PtyProcess::wait_for(const std::string& needle, std::chrono::milliseconds timeout, std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (count_of(output_, needle) < count) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        if (!read_some(left)) return count_of(output_, needle) >= count;
    }
    return true;
}

std::optional<int> PtyProcess::wait_exit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!status_) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            // Whatever is still buffered in the terminal belongs to the output.
            while (read_some(std::chrono::milliseconds(50)) && poll_ready()) {}
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        read_some(std::chrono::milliseconds(20));
    }
    return status_;
}

bool PtyProcess::poll_ready() const {
    pollfd watch{master_, POLLIN, 0};
    return poll(&watch, 1, 0) > 0;
}

std::vector<std::string> PtyProcess::lines() const {
    std::vector<std::string> result;
    std::size_t start = 0;
    for (std::size_t at; (at = output_.find("\r\n", start)) != std::string::npos; start = at + 2) {
        result.push_back(output_.substr(start, at - start));
    }
    if (start < output_.size()) result.push_back(output_.substr(start));
    return result;
}

termios PtyProcess::settings() const {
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
