#include "sound/child_reaper.hpp"

#include <sys/wait.h>

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace tallix {

struct ChildReaper::Pending {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<pid_t> children;
    bool owner_gone = false;
};

namespace {

void wait_for_child(pid_t child) {
    while (waitpid(child, nullptr, 0) == -1 && errno == EINTR) {
    }
}

}  // namespace

void ChildReaper::reap_until_owner_gone(const std::shared_ptr<Pending>& pending) {
    std::unique_lock lock(pending->mutex);
    for (;;) {
        pending->changed.wait(lock, [&] { return !pending->children.empty() || pending->owner_gone; });
        if (pending->children.empty()) return;
        const pid_t child = pending->children.front();
        pending->children.pop_front();
        lock.unlock();
        wait_for_child(child);
        lock.lock();
    }
}

ChildReaper::~ChildReaper() {
    if (!pending_) return;
    {
        std::lock_guard lock(pending_->mutex);
        pending_->owner_gone = true;
    }
    pending_->changed.notify_one();
}

void ChildReaper::adopt(pid_t child) {
    if (!pending_) pending_ = std::make_shared<Pending>();
    {
        std::lock_guard lock(pending_->mutex);
        pending_->children.push_back(child);
    }
    pending_->changed.notify_one();
    if (waiting_thread_started_) return;
    try {
        std::thread(reap_until_owner_gone, pending_).detach();
        waiting_thread_started_ = true;
    } catch (const std::system_error&) {
        // No thread this time: the child stays queued and the next adopt tries again.
    }
}

}  // namespace tallix
