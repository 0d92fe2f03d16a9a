#pragma once
// SIGTERM, SIGHUP and SIGINT end a console the way the moderator's Quit does:
// lamps off, "Goodbye!", terminal restored, status 0. The signals are blocked
// in every thread and taken by one watcher thread with sigwait, so nothing
// runs in a signal handler.

#include "game/app_event.hpp"
#include "plumbing/channel.hpp"

namespace tallix {

// Must run before any other thread starts, so that every thread inherits the mask.
void block_termination_signals();

// Lets the termination signals end the process the default way again (the
// self-test has no console to close).
void unblock_termination_signals();

// Starts the watcher thread, which sends Quit for every termination signal.
void watch_termination_signals(Sender<AppEvent> events);

}  // namespace tallix
