#pragma once
// The terminal the moderator types into: standard input's terminal, or,
// when standard input is something else, the process's own (Linux: the
// controlling terminal; Windows: the console). In raw mode keys arrive one
// at a time, unechoed, and Ctrl+C arrives as a key rather than as a request
// to end the program.

#include <memory>
#include <optional>
#include <vector>

#include "console/key_decoder.hpp"

namespace tallix {

class ModeratorTerminal {
public:
    // Nothing when the process has no terminal.
    static std::shared_ptr<ModeratorTerminal> open();
    ~ModeratorTerminal();
    ModeratorTerminal(const ModeratorTerminal&) = delete;
    ModeratorTerminal& operator=(const ModeratorTerminal&) = delete;

    // Switches to raw mode, remembering the settings it replaces; false when
    // the terminal refuses (the console then runs in the current mode).
    bool enter_raw_mode();
    // Puts back what enter_raw_mode replaced, if anything; errors are ignored.
    void restore_mode();

    // Waits as long as it takes for the next keys the moderator presses.
    // Nothing once the terminal cannot be read (it has gone away). Called
    // from the key reader's thread only.
    std::optional<std::vector<KeyPress>> read_keys();

    struct Device;  // the platform's handle and saved settings
    explicit ModeratorTerminal(std::unique_ptr<Device> device);

private:
    std::unique_ptr<Device> device_;
};

// Restores the terminal when destroyed, on every way out of the console.
class RawGuard {
public:
    explicit RawGuard(ModeratorTerminal* terminal) : terminal_(terminal) {}
    RawGuard(const RawGuard&) = delete;
    RawGuard& operator=(const RawGuard&) = delete;
    ~RawGuard() {
        if (terminal_) terminal_->restore_mode();
    }

private:
    ModeratorTerminal* terminal_;
};

}  // namespace tallix
