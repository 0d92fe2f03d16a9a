#pragma once
// Opens the system's audio output for the chimes. Optional: without it the
// game runs silently.

#include <chrono>
#include <memory>
#include <string>

#include "game/services.hpp"
#include "sound/mixer_output.hpp"

namespace tallix {

struct AudioOpenResult {
    std::unique_ptr<ChimePlayer> output;  // null when nothing could be opened
    std::string error;                    // one line; "NoDevice" when the system has no output device
};

// Tries the default output device, then every other output device by name.
// Prints nothing: the audio libraries' own messages are silenced, and the
// caller decides what the moderator sees. The output closes after
// `close_after` of silence and opens again for the next sound.
AudioOpenResult open_audio_output(std::chrono::milliseconds close_after = SILENCE_BEFORE_CLOSE);

}  // namespace tallix
