#pragma once
// The per-unit reader: the only code that touches a unit's device once it is
// open. It greets the unit with a lamp flash, writes queued lamp states
// between short reads, turns input reports into Buzz and Withdraw events, and
// reports Detached once when the device stops answering.

#include <chrono>

#include "game/services.hpp"

namespace tallix {

inline constexpr auto GREETING_FLASH = std::chrono::milliseconds(250);
// The read time-out is the loop's only wait: it bounds how long a queued lamp
// state waits before it is written.
inline constexpr int READ_TIMEOUT_MS = 4;
// Right after a press the console judges it and queues the lamps that show
// the result. Short reads over the next few milliseconds write them as soon
// as they are queued rather than a whole read time-out later, for a few
// extra wake-ups per press and none while idle.
inline constexpr int FOLLOW_UP_READ_MS = 1;
inline constexpr int FOLLOW_UP_READS = 6;
inline constexpr std::size_t READ_BUFFER_SIZE = 16;

// Runs until the device fails (after sending Detached) or the event queue's
// receiving end is gone; closes the device on every way out.
void run_unit_reader(UnitReaderArgs args);

// Starts each reader on a detached thread of its own.
class ThreadReaderStarter final : public ReaderStarter {
public:
    void start(UnitReaderArgs args) override;
};

}  // namespace tallix
