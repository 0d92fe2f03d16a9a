#include "console/terminal/key_reader.hpp"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>

#include "console/key_decoder.hpp"

namespace tallix {

namespace {

// How long a lone Escape waits for the rest of a sequence. Terminals send a
// whole sequence in one write, so a short wait tells Escape from Alt+key.
constexpr int ESCAPE_WAIT_MS = 30;

AppEvent event_for(Command command) {
    switch (command) {
        case Command::Reset: return event::Reset{};
        case Command::CycleMode: return event::CycleMode{};
        case Command::ToggleAnnounce: return event::ToggleAnnounce{};
        case Command::Quit: break;
    }
    return event::Quit{};
}

bool send_commands(const std::vector<KeyPress>& keys, Sender<AppEvent>& events) {
    for (const KeyPress& key : keys) {
        const auto command = command_for(key);
        if (command && !events.send(event_for(*command))) return false;
    }
    return true;
}

}  // namespace

void run_key_reader(int fd, Sender<AppEvent> events) {
    if (fd < 0) return;
    KeyDecoder decoder;
    std::array<std::uint8_t, 64> buffer{};
    for (;;) {
        pollfd watch{fd, POLLIN, 0};
        const int ready = poll(&watch, 1, decoder.pending() ? ESCAPE_WAIT_MS : -1);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (ready == 0) {
            if (!send_commands(decoder.flush(), events)) return;
            continue;
        }
        const ssize_t count = read(fd, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return;  // the terminal is gone
        if (!send_commands(decoder.feed(std::span(buffer.data(), static_cast<std::size_t>(count))), events)) {
            return;
        }
    }
}

}  // namespace tallix
