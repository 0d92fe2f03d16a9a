// Crashes on purpose with the crash guard installed, as the program would
// with a fault of its own: the test reads its exit status.

#include <cstdio>

#include "process/crash_guard.hpp"

int main() {
    tallix::install_crash_guard();
    std::fflush(stdout);
    volatile int* nowhere = nullptr;
    *nowhere = 1;
    return 0;
}
