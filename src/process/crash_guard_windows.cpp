#include "process/crash_guard.hpp"

#include <windows.h>

#include <cstdio>

namespace tallix {

namespace {

// Runs on the crashing thread, in a process whose state is unknown: it
// formats into a buffer on the stack and writes with one system call, no
// allocation and no C library stream.
LONG WINAPI end_crashed_process(EXCEPTION_POINTERS* exception) {
    char line[96];
    const int length = std::snprintf(line, sizeof line, "Tallix stopped: internal error 0x%08lX.\r\n",
                                     exception->ExceptionRecord->ExceptionCode);
    DWORD written = 0;
    if (length > 0) WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, static_cast<DWORD>(length), &written, nullptr);
    TerminateProcess(GetCurrentProcess(), CRASH_EXIT_STATUS);
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

void install_crash_guard() {
    // No "program has stopped working" dialog either: nobody may have to
    // click it away in front of an audience.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(end_crashed_process);
}

}  // namespace tallix
