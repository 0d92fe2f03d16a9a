#pragma once
// Starts programs from a thread of its own and collects them when they end.
//
// Starting a process takes a few milliseconds, until the child has been
// exec'd; the caller (the console thread, judging presses) only hands the
// request over. Children start with an empty signal mask and every signal
// at its default action, whatever this program blocks or ignores for
// itself, and no shell is involved.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "plumbing/channel.hpp"

namespace tallix {

class ProgramLauncher {
public:
    // Called on the launcher's thread, with the reason, for every request of
    // which no program could start.
    using FailureHandler = std::function<void(const std::string& reason)>;

    explicit ProgramLauncher(FailureHandler on_failure = {});
    // The thread starts what it was already handed, waits for its children
    // and then ends; nobody waits for it.
    ~ProgramLauncher() = default;
    ProgramLauncher(const ProgramLauncher&) = delete;
    ProgramLauncher& operator=(const ProgramLauncher&) = delete;

    // Starts the first of `candidates` that PATH holds, with `args` as its
    // arguments, and returns at once. A program that is missing or cannot
    // start is skipped; when none starts, the failure handler hears why.
    void launch(std::vector<std::string> candidates, std::vector<std::string> args);

    struct Request {
        std::vector<std::string> candidates;
        std::vector<std::string> args;
    };

private:
    Sender<Request> requests_;
};

// Starts the first of `candidates` that PATH holds, with `args`, from this
// thread, and waits for it to end; one still running after `limit` is
// killed. Nothing, or why no program could start.
std::optional<std::string> run_first_found(const std::vector<std::string>& candidates,
                                           const std::vector<std::string>& args, std::chrono::milliseconds limit);

// From now on this thread, and every program it starts, runs only when no
// other thread wants the CPU.
void run_in_background();

}  // namespace tallix
