#include "launcher/program_launcher.hpp"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "plumbing/detached_thread.hpp"
#include "launcher/executable_search.hpp"

extern char** environ;

namespace tallix {

namespace {

// How often finished children are collected while any is running.
constexpr auto REAP_INTERVAL = std::chrono::milliseconds(250);

// The idle scheduling class: the thread, and every child it starts (they
// inherit it), runs only when no other thread wants the CPU. Lowering is
// always allowed; a failure leaves the normal priority, which still works.
void run_in_background() {
    sched_param none{};
    (void)sched_setscheduler(0, SCHED_IDLE, &none);
}

// Starts `program` with a clean signal state: every action at its default
// and nothing blocked. An ignored signal stays ignored across exec, and this
// program ignores SIGPIPE; posix_spawn cannot help here, since glibc's
// version leaves its own two internal signals ignored in the child. The
// child only makes async-signal-safe calls between fork and exec, and tells
// a failed exec through a pipe that the exec closes.
std::optional<pid_t> start_clean(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    // execve's argv is not const-qualified but is never written.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    int exec_failure[2];
    if (pipe2(exec_failure, O_CLOEXEC) != 0) return std::nullopt;

    const pid_t child = fork();
    if (child == 0) {
        struct sigaction default_action {};
        default_action.sa_handler = SIG_DFL;
        sigemptyset(&default_action.sa_mask);
        // glibc's internal signals refuse the change, and exec resets them anyway.
        for (int signal = 1; signal < NSIG; ++signal) sigaction(signal, &default_action, nullptr);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execve(program.c_str(), argv.data(), environ);
        const int error = errno;
        (void)!write(exec_failure[1], &error, sizeof error);
        _exit(127);
    }
    close(exec_failure[1]);
    if (child < 0) {
        close(exec_failure[0]);
        return std::nullopt;
    }
    int error = 0;
    ssize_t told = 0;
    while ((told = read(exec_failure[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    close(exec_failure[0]);
    if (told != 0) {
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
        return std::nullopt;
    }
    return child;
}

std::optional<pid_t> start_first_found(const ProgramLauncher::Request& request) {
    for (const std::string& name : request.candidates) {
        // Looking first costs a few stat calls, where spawning a missing
        // program costs a whole process start.
        const auto program = find_on_path(name);
        if (!program) continue;
        if (auto child = start_clean(*program, request.args)) return child;
    }
    return std::nullopt;
}

// Collects the children that have ended, without waiting for the others.
void collect_finished(std::vector<pid_t>& running) {
    std::erase_if(running, [](pid_t child) {
        const pid_t result = waitpid(child, nullptr, WNOHANG);
        return result == child || (result == -1 && errno == ECHILD);
    });
}

void wait_for_all(std::vector<pid_t>& running) {
    for (pid_t child : running) {
        while (waitpid(child, nullptr, 0) == -1 && errno == EINTR) {
        }
    }
    running.clear();
}

void run_launcher(Receiver<ProgramLauncher::Request> requests, ProgramLauncher::Priority priority) {
    if (priority == ProgramLauncher::Priority::Background) run_in_background();
    std::vector<pid_t> running;
    for (;;) {
        // Only waits without a time-out when no child is left to collect.
        Received<ProgramLauncher::Request> received =
            running.empty() ? requests.recv() : requests.recv_timeout(REAP_INTERVAL);
        collect_finished(running);
        if (received.value) {
            if (const auto child = start_first_found(*received.value)) running.push_back(*child);
        } else if (received.disconnected) {
            wait_for_all(running);
            return;
        }
    }
}

}  // namespace

ProgramLauncher::ProgramLauncher(Priority priority) {
    auto [sender, receiver] = make_channel<Request>();
    requests_ = std::move(sender);
    spawn_detached(run_launcher, std::move(receiver), priority);
}

void ProgramLauncher::launch(std::vector<std::string> candidates, std::vector<std::string> args) {
    requests_.send(Request{std::move(candidates), std::move(args)});
}

}  // namespace tallix
