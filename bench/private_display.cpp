#include "private_display.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace tallix::bench {

namespace {

// Xvfb writes the display number to this descriptor once it accepts clients,
// which is both the free-number search and the readiness signal.
constexpr int DISPLAY_FD = 3;
constexpr int START_PATIENCE_MS = 10000;

}  // namespace

PrivateDisplay::PrivateDisplay() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    server_ = fork();
    if (server_ == 0) {
        dup2(ends[1], DISPLAY_FD);  // dup2 clears close-on-exec on the copy
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        // -noreset: a server that resets when its last client leaves refuses
        // whoever connects during the reset.
        execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ends[1]);
    std::string number;
    pollfd watch{ends[0], POLLIN, 0};
    char c = 0;
    while (poll(&watch, 1, START_PATIENCE_MS) > 0 && read(ends[0], &c, 1) == 1 && c != '\n') number += c;
    close(ends[0]);
    if (server_ < 0 || number.empty()) {
        if (server_ > 0) {
            kill(server_, SIGTERM);
            waitpid(server_, nullptr, 0);
        }
        throw std::runtime_error("Xvfb did not start");
    }
    name_ = ":" + number;
}

PrivateDisplay::~PrivateDisplay() {
    kill(server_, SIGTERM);
    waitpid(server_, nullptr, 0);
}

}  // namespace tallix::bench
