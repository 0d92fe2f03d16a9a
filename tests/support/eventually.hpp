#pragma once
// Waiting for something another process or thread does, without a fixed
// sleep: the check is repeated until it holds or the time-out passes, which
// only a broken run reaches.

#include <chrono>
#include <thread>

namespace tallix::testing {

template <class Predicate>
bool eventually(Predicate holds, std::chrono::milliseconds timeout,
                std::chrono::milliseconds step = std::chrono::milliseconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!holds()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(step);
    }
    return true;
}

}  // namespace tallix::testing
