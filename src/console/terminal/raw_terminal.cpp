#include "console/terminal/raw_terminal.hpp"

#include <fcntl.h>
#include <unistd.h>

namespace tallix {

int moderator_terminal() {
    if (isatty(STDIN_FILENO)) return STDIN_FILENO;
    static const int controlling = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    return controlling;
}

std::optional<termios> enter_raw_mode(int fd) {
    termios saved{};
    if (fd < 0 || tcgetattr(fd, &saved) != 0) return std::nullopt;
    termios raw = saved;
    cfmakeraw(&raw);
    if (tcsetattr(fd, TCSANOW, &raw) != 0) return std::nullopt;
    return saved;
}

RawGuard::~RawGuard() {
    if (saved_) (void)tcsetattr(fd_, TCSANOW, &*saved_);
}

}  // namespace tallix
