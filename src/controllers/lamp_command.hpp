#pragma once

#include <memory>
#include <utility>

#include "controllers/lamp_state.hpp"
#include "plumbing/countdown.hpp"

namespace tallix {

// What the game sends a unit's reader: the lamps the unit should show.
struct LampCommand {
    LampCommand(LampState lamps, std::shared_ptr<Countdown> written = nullptr)
        : lamps(lamps), written(std::move(written)) {}

    LampState lamps;
    // Set only on the all-dark state sent when the program ends. The reader
    // writes that one at once, even in the middle of its greeting, and
    // counts down once the write has returned, so the program can wait for
    // its units to go dark before it exits.
    std::shared_ptr<Countdown> written;
};

}  // namespace tallix
