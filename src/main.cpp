#include <csignal>
#include <cstdio>
#include <span>
#include <unistd.h>

#include "startup.hpp"

int main(int argc, char** argv) {
    // A closed or broken standard output must not kill the program: writes
    // then fail quietly instead.
    std::signal(SIGPIPE, SIG_IGN);
    const int status = tallix::run_tallix(std::span<const char* const>(argv, static_cast<std::size_t>(argc)));
    std::fflush(stdout);
    std::fflush(stderr);
    // The scanner, readers and key reader are detached and may be inside a
    // HID or terminal call: end the process without running static
    // destructors under their feet.
    _exit(status);
}
