#pragma once
// The system's requests to end the program (on Linux SIGTERM, SIGHUP and
// SIGINT; on Windows Ctrl+C, Ctrl+Break and closing the console window) end
// a console the way the moderator's Quit does: lamps off, "Goodbye!", the
// terminal restored, status 0. They arrive as a Quit event, so nothing of
// the game runs inside a signal or control handler.

#include "game/app_event.hpp"
#include "plumbing/channel.hpp"

namespace tallix {

// Holds the requests back until they are watched. Must run before any other
// thread starts, so that every thread inherits what it sets up.
void hold_termination_requests();

// Lets the requests end the process the system's default way again (the
// self-test has no console to close).
void release_termination_requests();

// Sends Quit for every request from now on.
void watch_termination_requests(Sender<AppEvent> events);

}  // namespace tallix
