#pragma once
// Opens the system's audio output for the chimes. Optional: without it the
// game runs silently.

#include "sound/io/mixer_output.hpp"

namespace tallix {

// Tries the default output device, then every other output device by name.
// Prints nothing: the audio libraries' own messages are silenced, and the
// caller decides what the moderator sees.
AudioOpenResult open_audio_output();

}  // namespace tallix
