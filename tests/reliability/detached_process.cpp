#include "reliability/detached_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include "support/exec_child.hpp"

namespace tallix::testing {

namespace {

constexpr auto POLL_PAUSE = std::chrono::milliseconds(10);

std::string contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// In the child, between fork and exec: nothing here may throw.
void redirect(int fd, const char* path, int flags) {
    const int opened = open(path, flags, 0600);
    if (opened < 0) _exit(126);
    dup2(opened, fd);
    close(opened);
}

}  // namespace

DetachedProcess::DetachedProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                                 const std::vector<std::string>& unset, const std::filesystem::path& dir)
    : out_path_(dir / "stdout.txt"), err_path_(dir / "stderr.txt") {
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        setsid();  // no controlling terminal from here on
        redirect(STDIN_FILENO, "/dev/null", O_RDONLY);
        redirect(STDOUT_FILENO, out_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
        redirect(STDERR_FILENO, err_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
        for (const auto& name : unset) unsetenv(name.c_str());
        exec_child(argv, env);
    }
}

DetachedProcess::~DetachedProcess() {
    if (!status_ && pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

bool DetachedProcess::wait_for_output(const std::string& needle, std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (output().find(needle) == std::string::npos) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(POLL_PAUSE);
    }
    return true;
}

void DetachedProcess::signal(int signal_number) const { kill(pid_, signal_number); }

std::optional<int> DetachedProcess::wait_exit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!status_) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(POLL_PAUSE);
    }
    return status_;
}

std::string DetachedProcess::output() const { return contents(out_path_); }
std::string DetachedProcess::errors() const { return contents(err_path_); }

}  // namespace tallix::testing
