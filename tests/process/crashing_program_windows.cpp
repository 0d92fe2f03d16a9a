// Ends badly on purpose with the crash guard installed, as the program would
// with a fault of its own: "fault" writes through a null pointer, "throw"
// leaves a C++ exception uncaught. The test reads its status and standard
// error.

#include <cstring>
#include <stdexcept>

#include "process/crash_guard.hpp"

int main(int argc, char** argv) {
    tallix::install_crash_guard();
    if (argc > 1 && std::strcmp(argv[1], "throw") == 0) throw std::runtime_error("thrown on purpose");
    volatile int* nowhere = nullptr;
    *nowhere = 1;
    return 0;
}
