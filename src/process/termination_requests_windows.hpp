#pragma once
// The console control handler behind termination_requests.hpp, which the
// system calls on a thread it starts for each event. Reachable here so that
// its answers can be tested: Wine delivers Ctrl+C to it, but never a closing
// console window.

#include <windows.h>

namespace tallix {

BOOL WINAPI on_console_control(DWORD type);

}  // namespace tallix
