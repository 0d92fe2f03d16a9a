#include "process/termination_requests.hpp"

#include <pthread.h>
#include <signal.h>

#include "plumbing/detached_thread.hpp"

namespace tallix {

namespace {

sigset_t termination_signals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    sigaddset(&set, SIGINT);
    return set;
}

// The signals stay blocked in every thread and are taken here with sigwait,
// so no code runs in a signal handler.
void run_signal_watcher(Sender<AppEvent> events) {
    const sigset_t set = termination_signals();
    for (;;) {
        int signal_number = 0;
        if (sigwait(&set, &signal_number) != 0) return;
        if (!events.send(event::Quit{})) return;
    }
}

}  // namespace

void hold_termination_requests() {
    const sigset_t set = termination_signals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void release_termination_requests() {
    const sigset_t set = termination_signals();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void watch_termination_requests(Sender<AppEvent> events) {
    spawn_detached(run_signal_watcher, std::move(events));
}

}  // namespace tallix
