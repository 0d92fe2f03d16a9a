#include "process/termination_requests.hpp"
#include "process/termination_requests_windows.hpp"

#include <cstdlib>
#include <mutex>
#include <optional>

namespace tallix {

namespace {

// The system calls the console control handler on a thread it starts for
// each event, with nothing but the event type: the handler can only reach
// what is kept here.
struct ControlRequests {
    std::mutex mutex;
    std::optional<Sender<AppEvent>> events;  // set once the requests are watched
    bool held = false;                       // Ctrl+C or Ctrl+Break came before that
};

ControlRequests& control_requests() {
    // Never destroyed: a handler may run while the process ends.
    static ControlRequests* requests = new ControlRequests;
    return *requests;
}

bool is_keyboard_request(DWORD type) {
    return type == CTRL_C_EVENT || type == CTRL_BREAK_EVENT;
}

}  // namespace

BOOL WINAPI on_console_control(DWORD type) {
    ControlRequests& requests = control_requests();
    {
        std::lock_guard lock(requests.mutex);
        if (!requests.events) {
            // Still starting up: a key request waits for the console, as a
            // blocked signal does; a closing console cannot wait for it.
            if (!is_keyboard_request(type)) return FALSE;
            requests.held = true;
            return TRUE;
        }
        // Nobody receives any more: the system's default ends the process.
        if (!requests.events->send(event::Quit{})) return FALSE;
    }
    if (is_keyboard_request(type)) return TRUE;
    // Closing the console window (logging off and shutting down reach only
    // services): the process ends as soon as this handler returns, so it
    // never returns. The console thread ends the process after its shutdown
    // (lamps dark within 300 ms), well inside the 5 s the system allows a
    // closing console.
    Sleep(INFINITE);
    return TRUE;
}

void hold_termination_requests() {
    SetConsoleCtrlHandler(on_console_control, TRUE);
}

void release_termination_requests() {
    SetConsoleCtrlHandler(on_console_control, FALSE);
    ControlRequests& requests = control_requests();
    std::lock_guard lock(requests.mutex);
    // Ended the way the system ends a process at Ctrl+C.
    if (requests.held) std::_Exit(static_cast<int>(CONTROL_C_EXIT));
}

void watch_termination_requests(Sender<AppEvent> events) {
    ControlRequests& requests = control_requests();
    std::lock_guard lock(requests.mutex);
    if (requests.held) {
        requests.held = false;
        if (!events.send(event::Quit{})) return;
    }
    requests.events = std::move(events);
}

}  // namespace tallix
