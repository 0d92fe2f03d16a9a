#include <cstdio>
#include <cstdlib>
#include <span>

#include "process/process_settings.hpp"
#include "startup.hpp"

int main(int argc, char** argv) {
    int status = 0;
    {
        tallix::ProcessSettings settings;
        status = tallix::run_tallix(std::span<const char* const>(argv, static_cast<std::size_t>(argc)));
    }
    // The program's own text is written unbuffered; a library's may not be.
    std::fflush(stdout);
    std::fflush(stderr);
    // The scanner, readers and key reader are detached and may be inside a
    // HID or terminal call: end the process without running static
    // destructors under their feet.
    std::_Exit(status);
}
