#include "process/crash_guard.hpp"

#include <windows.h>

#include <cstdio>
#include <exception>
#include <string>

namespace tallix {

namespace {

// What GCC's C++ runtime raises for a throw ("GCC", customer bit set; the
// top byte's low bits name the unwinding phase). An exception nobody caught
// is the runtime's to end: handed back, it calls std::terminate, which says
// what was thrown.
constexpr DWORD GCC_EXCEPTION_MASK = 0x20FFFFFF;
constexpr DWORD GCC_EXCEPTION = 0x20474343;

// One system call, no C library stream: the process's state is unknown.
void write_error(const char* text, int length) {
    DWORD written = 0;
    if (length > 0) WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, static_cast<DWORD>(length), &written, nullptr);
}

[[noreturn]] void end_process() {
    TerminateProcess(GetCurrentProcess(), CRASH_EXIT_STATUS);
    for (;;) Sleep(INFINITE);  // TerminateProcess on this process does not return
}

// Runs on the crashing thread: it formats into a buffer on the stack.
LONG WINAPI end_crashed_process(EXCEPTION_POINTERS* exception) {
    const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
    if ((record.ExceptionCode & GCC_EXCEPTION_MASK) == GCC_EXCEPTION &&
        (record.ExceptionFlags & EXCEPTION_NONCONTINUABLE) == 0) {
        return EXCEPTION_CONTINUE_EXECUTION;
    }
    char line[96];
    const int length = std::snprintf(line, sizeof line, "Tallix stopped after an internal error (0x%08lX).\r\n",
                                     record.ExceptionCode);
    write_error(line, length);
    end_process();
}

void end_uncaught_exception() {
    std::string what = "an unknown exception";
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& error) {
            what = error.what();
        } catch (...) {
        }
    }
    const std::string line = "Tallix stopped after an internal error: " + what + "\r\n";
    write_error(line.data(), static_cast<int>(line.size()));
    end_process();
}

}  // namespace

void install_crash_guard() {
    // The filter ends a crash before Windows Error Reporting (and its dialog)
    // is reached; std::terminate's end goes the same way instead of abort(),
    // whose own message box a window program would show.
    SetUnhandledExceptionFilter(end_crashed_process);
    std::set_terminate(end_uncaught_exception);
}

}  // namespace tallix
