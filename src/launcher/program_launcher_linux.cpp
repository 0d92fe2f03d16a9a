#include "launcher/program_launcher.hpp"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <system_error>
#include <thread>

#include "plumbing/detached_thread.hpp"
#include "launcher/executable_search.hpp"
#include "plumbing/mid_sentence.hpp"

extern char** environ;

namespace tallix {

namespace {

// How often finished children are collected while any is running.
constexpr auto REAP_INTERVAL = std::chrono::milliseconds(250);

// The kernel's own signal set and action, for the calls below that go to
// the kernel directly: glibc's wrappers refuse to touch its two internal
// signals (32 and 33), which it handles itself.
using KernelSigset = std::uint64_t;  // 64 signals on Linux
struct KernelSigaction {
    void (*handler)(int);
    unsigned long flags;
    void (*restorer)();
    KernelSigset mask;
};

void set_thread_mask(KernelSigset mask, KernelSigset* old) {
    syscall(SYS_rt_sigprocmask, SIG_SETMASK, &mask, old, sizeof(KernelSigset));
}

// The child, or the errno that kept it from starting.
struct Start {
    std::optional<pid_t> child;
    int error = 0;
};

// Starts `program` with a clean signal state: every action at its default
// and nothing blocked, whatever this program blocks or ignores for itself
// (an ignored signal stays ignored across exec, and this program ignores
// SIGPIPE). The child is made with vfork: a fork would mark every page of
// this process copy-on-write, and the threads judging presses would then
// fault on their next writes. The child shares this process's memory until
// it execs, so no signal handler may run in it: every signal stays blocked
// until every action is the default. Between vfork and exec the child makes
// system calls only, and tells a failed exec through a pipe the exec closes.
Start start_clean(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    // execve's argv is not const-qualified but is never written.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    int exec_failure[2];
    if (pipe2(exec_failure, O_CLOEXEC) != 0) return {std::nullopt, errno};

    KernelSigset saved = 0;
    set_thread_mask(~KernelSigset{0}, &saved);
    const pid_t child = vfork();
    if (child == 0) {
        KernelSigaction default_action{};
        default_action.handler = SIG_DFL;
        for (int signal = 1; signal <= 64; ++signal) {
            // SIGKILL and SIGSTOP refuse, and need nothing.
            syscall(SYS_rt_sigaction, signal, &default_action, nullptr, sizeof(KernelSigset));
        }
        set_thread_mask(0, nullptr);
        execve(program.c_str(), argv.data(), environ);
        const int error = errno;
        (void)!write(exec_failure[1], &error, sizeof error);
        _exit(127);
    }
    const int fork_error = errno;
    set_thread_mask(saved, nullptr);
    close(exec_failure[1]);
    if (child < 0) {
        close(exec_failure[0]);
        return {std::nullopt, fork_error};
    }
    int error = 0;
    ssize_t told = 0;
    while ((told = read(exec_failure[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    close(exec_failure[0]);
    if (told != 0) {
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
        return {std::nullopt, error};
    }
    return {child, 0};
}

// "no say, spd-say or espeak-ng found"
std::string none_found(const std::vector<std::string>& candidates) {
    std::string names;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (i > 0) names += i + 1 == candidates.size() ? " or " : ", ";
        names += candidates[i];
    }
    return "no " + names + " found";
}

// "espeak-ng: permission denied"
std::string reason_of(const std::string& program, int error) {
    return program + ": " + mid_sentence(std::system_category().message(error));
}

struct Launch {
    std::optional<pid_t> child;
    std::string failure;  // why nothing started
};

Launch start_first_found(const ProgramLauncher::Request& request) {
    std::string failure;
    for (const std::string& name : request.candidates) {
        // Looking first costs a few stat calls, where spawning a missing
        // program costs a whole process start.
        const auto program = find_on_path(name);
        if (!program) continue;
        const Start start = start_clean(*program, request.args);
        if (start.child) return {start.child, {}};
        if (failure.empty()) failure = reason_of(name, start.error);
    }
    return {std::nullopt, failure.empty() ? none_found(request.candidates) : failure};
}

// Waits for `child` to end, and kills it once `limit` has passed.
void wait_at_most(pid_t child, std::chrono::milliseconds limit) {
    // Polled: a text ends a few milliseconds late at worst, and this thread
    // sleeps in between.
    constexpr auto POLL = std::chrono::milliseconds(10);
    const auto give_up = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const pid_t result = waitpid(child, nullptr, WNOHANG);
        if (result == child || (result == -1 && errno != EINTR)) return;
        if (std::chrono::steady_clock::now() >= give_up) {
            kill(child, SIGKILL);
            while (waitpid(child, nullptr, 0) == -1 && errno == EINTR) {
            }
            return;
        }
        std::this_thread::sleep_for(POLL);
    }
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

void run_launcher(Receiver<ProgramLauncher::Request> requests, const ProgramLauncher::FailureHandler& on_failure) {
    std::vector<pid_t> running;
    for (;;) {
        // Only waits without a time-out when no child is left to collect.
        Received<ProgramLauncher::Request> received =
            running.empty() ? requests.recv() : requests.recv_timeout(REAP_INTERVAL);
        collect_finished(running);
        if (received.value) {
            const Launch launch = start_first_found(*received.value);
            if (launch.child) {
                running.push_back(*launch.child);
            } else if (on_failure) {
                on_failure(launch.failure);
            }
        } else if (received.disconnected) {
            wait_for_all(running);
            return;
        }
    }
}

}  // namespace

// The idle scheduling class: the thread, and every child it starts (they
// inherit it), runs only when no other thread wants the CPU. Lowering is
// always allowed; a failure leaves the normal priority, which still works.
void run_in_background() {
    sched_param none{};
    (void)sched_setscheduler(0, SCHED_IDLE, &none);
}

std::optional<std::string> run_first_found(const std::vector<std::string>& candidates,
                                           const std::vector<std::string>& args, std::chrono::milliseconds limit) {
    const Launch launch = start_first_found({candidates, args});
    if (!launch.child) return launch.failure;
    wait_at_most(*launch.child, limit);
    return std::nullopt;
}

ProgramLauncher::ProgramLauncher(FailureHandler on_failure) {
    auto [sender, receiver] = make_channel<Request>();
    requests_ = std::move(sender);
    spawn_detached(run_launcher, std::move(receiver), std::move(on_failure));
}

void ProgramLauncher::launch(std::vector<std::string> candidates, std::vector<std::string> args) {
    requests_.send(Request{std::move(candidates), std::move(args)});
}

}  // namespace tallix
