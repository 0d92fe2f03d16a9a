#include "support/detached_program.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "support/eventually.hpp"
#include "support/file_contents.hpp"
#include "support/prepared_exec.hpp"

namespace tallix::testing {

namespace {

// In the child, between fork and exec: system calls only.
void redirect(int fd, const char* path, int flags) {
    const int opened = open(path, flags, 0600);
    if (opened < 0) _exit(126);
    dup2(opened, fd);
    close(opened);
}

}  // namespace

DetachedProgram::DetachedProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                                 const std::vector<std::string>& unset, const std::filesystem::path& dir)
    : out_path_(dir / "stdout.txt"), err_path_(dir / "stderr.txt") {
    const PreparedExec program(argv, env, unset);
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        setsid();  // no controlling terminal from here on
        redirect(STDIN_FILENO, "/dev/null", O_RDONLY);
        redirect(STDOUT_FILENO, out_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
        redirect(STDERR_FILENO, err_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
        program.exec();
    }
}

DetachedProgram::~DetachedProgram() {
    if (!status_ && pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

bool DetachedProgram::wait_for_output(const std::string& needle, std::chrono::milliseconds timeout) const {
    return eventually([&] { return output().find(needle) != std::string::npos; }, timeout);
}

void DetachedProgram::signal(int signal_number) const { kill(pid_, signal_number); }

std::optional<int> DetachedProgram::wait_exit(std::chrono::milliseconds timeout) {
    eventually([&] {
        if (status_) return true;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
    }, timeout);
    return status_;
}

std::string DetachedProgram::output() const { return file_contents(out_path_); }
std::string DetachedProgram::errors() const { return file_contents(err_path_); }

}  // namespace tallix::testing
