#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace tallix {

// Lets one thread wait, for a bounded time, until others have each done
// their part: every part counts down once, the waiter wakes at zero.
class Countdown {
public:
    explicit Countdown(std::size_t parts) : left_(parts) {}

    void count_down() {
        bool done = false;
        {
            std::lock_guard lock(mutex_);
            if (left_ > 0) --left_;
            done = left_ == 0;
        }
        if (done) zero_.notify_all();
    }

    // True once every part has counted down; false when `limit` ran out first.
    template <class Rep, class Period>
    bool wait_for(std::chrono::duration<Rep, Period> limit) {
        std::unique_lock lock(mutex_);
        return zero_.wait_for(lock, limit, [&] { return left_ == 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable zero_;
    std::size_t left_;
};

}  // namespace tallix
