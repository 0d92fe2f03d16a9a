#include "poll_floor.hpp"

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "proc_stats.hpp"

namespace tallix::bench {

namespace {

class Pipe {
public:
    Pipe() {
        if (pipe(ends_) != 0) throw std::runtime_error("pipe failed");
    }
    ~Pipe() {
        close(ends_[0]);
        close(ends_[1]);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    // Nothing is ever written, so this end never becomes readable.
    int read_end() const { return ends_[0]; }

private:
    int ends_[2] = {-1, -1};
};

}  // namespace

std::chrono::nanoseconds poll_floor_cpu(int threads, std::chrono::milliseconds timeout,
                                        std::chrono::milliseconds window) {
    const Pipe silent;
    std::atomic<bool> stop{false};
    std::vector<std::atomic<pid_t>> tids(static_cast<std::size_t>(threads));
    std::vector<std::jthread> pollers;
    for (auto& tid : tids) {
        pollers.emplace_back([&, fd = silent.read_end()] {
            tid = gettid();
            while (!stop) {
                pollfd watch{fd, POLLIN, 0};
                (void)poll(&watch, 1, static_cast<int>(timeout.count()));
            }
        });
    }
    for (auto& tid : tids) {
        while (tid == 0) std::this_thread::yield();
    }
    auto total = [&] {
        std::chrono::nanoseconds sum{0};
        for (auto& tid : tids) sum += own_thread_cpu(tid);
        return sum;
    };
    const auto before = total();
    std::this_thread::sleep_for(window);
    const auto after = total();
    stop = true;
    return after - before;
}

}  // namespace tallix::bench
