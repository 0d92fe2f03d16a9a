#include "console/terminal/moderator_terminal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>

namespace tallix {

namespace {

// How long a lone Escape waits for the rest of a sequence. Terminals send a
// whole sequence in one write, so a short wait tells Escape from Alt+key.
constexpr int ESCAPE_WAIT_MS = 30;

}  // namespace

struct ModeratorTerminal::Device {
    int fd = -1;
    bool owned = false;  // opened here rather than inherited
    std::optional<termios> saved;
    KeyDecoder decoder;
};

ModeratorTerminal::ModeratorTerminal(std::unique_ptr<Device> device) : device_(std::move(device)) {}

ModeratorTerminal::~ModeratorTerminal() {
    if (device_->owned) close(device_->fd);
}

std::shared_ptr<ModeratorTerminal> ModeratorTerminal::open() {
    auto device = std::make_unique<Device>();
    if (isatty(STDIN_FILENO)) {
        device->fd = STDIN_FILENO;
    } else {
        device->fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (device->fd < 0) return nullptr;
        device->owned = true;
    }
    return std::make_shared<ModeratorTerminal>(std::move(device));
}

bool ModeratorTerminal::enter_raw_mode() {
    termios saved{};
    if (tcgetattr(device_->fd, &saved) != 0) return false;
    termios raw = saved;
    cfmakeraw(&raw);
    if (tcsetattr(device_->fd, TCSANOW, &raw) != 0) return false;
    device_->saved = saved;
    return true;
}

void ModeratorTerminal::restore_mode() {
    if (device_->saved) (void)tcsetattr(device_->fd, TCSANOW, &*device_->saved);
}

std::optional<std::vector<KeyPress>> ModeratorTerminal::read_keys() {
    KeyDecoder& decoder = device_->decoder;
    std::array<std::uint8_t, 64> buffer{};
    for (;;) {
        pollfd watch{device_->fd, POLLIN, 0};
        const int ready = poll(&watch, 1, decoder.pending() ? ESCAPE_WAIT_MS : -1);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (ready == 0) return decoder.flush();
        const ssize_t count = read(device_->fd, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return std::nullopt;  // the terminal is gone
        auto keys = decoder.feed(std::span(buffer.data(), static_cast<std::size_t>(count)));
        // Only part of an escape sequence so far: wait for the rest.
        if (!keys.empty()) return keys;
    }
}

}  // namespace tallix
