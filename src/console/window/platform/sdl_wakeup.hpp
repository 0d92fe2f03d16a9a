#pragma once

#include <functional>
#include <memory>
#include <mutex>

namespace tallix {

// Wakes the window's event wait from any thread by posting an SDL event, so
// a buzz is drawn within milliseconds instead of at the next 40 ms frame.
// Posting stops when this is destroyed, before SDL itself shuts down.
class SdlWakeup {
public:
    SdlWakeup();
    ~SdlWakeup();
    SdlWakeup(const SdlWakeup&) = delete;
    SdlWakeup& operator=(const SdlWakeup&) = delete;

    // To be called after each send on the event queue, from the sending thread.
    std::function<void()> hook() const;

private:
    struct State {
        std::mutex mutex;
        bool armed = true;
    };
    std::shared_ptr<State> state_;
};

}  // namespace tallix
