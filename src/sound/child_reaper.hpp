#pragma once
// Collects the exit status of child processes that nobody waits for, so that
// finished speech leaves no zombie behind. Only the pids handed over are
// waited for: other children of the process stay with their owners, and no
// SIGCHLD disposition is changed.

#include <sys/types.h>

#include <memory>

namespace tallix {

class ChildReaper {
public:
    ChildReaper() = default;
    // The waiting thread still reaps the children it holds, then ends; the
    // owner does not wait for them.
    ~ChildReaper();
    ChildReaper(const ChildReaper&) = delete;
    ChildReaper& operator=(const ChildReaper&) = delete;

    // Hands over a started child and returns at once. The waiting thread is
    // started with the first child. Children are waited for in the order
    // handed over, so one that ends early is collected after those before it.
    void adopt(pid_t child);

private:
    struct Pending;
    // Shares the queue with its owner, so it may outlive it.
    static void reap_until_owner_gone(const std::shared_ptr<Pending>& pending);

    std::shared_ptr<Pending> pending_;
    bool waiting_thread_started_ = false;
};

}  // namespace tallix
