#pragma once
// What a child process becomes, prepared in full before fork: the program's
// resolved path, its arguments and its environment. After fork, in a process
// whose other threads may hold any lock, the child may only make
// async-signal-safe calls, so nothing is allocated, searched or set there:
// exec() is one execve.

#include <spawn.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace tallix::testing {

class PreparedExec {
public:
    // argv[0] without a slash is looked up on this process's PATH now. The
    // child's environment is this process's, with the `set` entries
    // ("NAME=value", later ones winning) in place and the `unset` names gone.
    PreparedExec(std::vector<std::string> argv, const std::vector<std::string>& set,
                 const std::vector<std::string>& unset = {});
    PreparedExec(const PreparedExec&) = delete;
    PreparedExec& operator=(const PreparedExec&) = delete;

    // In the child: replaces the process; exits with status 127 when it cannot.
    [[noreturn]] void exec() const noexcept;
    // Starts it as a new process with these file actions (null: none); the
    // child's pid, or -1 when it could not start.
    pid_t spawn(const posix_spawn_file_actions_t* actions) const;

private:
    std::string path_;
    std::vector<std::string> args_;
    std::vector<std::string> env_;
    std::vector<char*> argv_;
    std::vector<char*> envp_;
};

}  // namespace tallix::testing
