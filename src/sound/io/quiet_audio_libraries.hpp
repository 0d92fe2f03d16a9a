#pragma once

namespace tallix {

// Keeps the system's audio library's own messages off standard error, where
// the moderator would otherwise see, on a Linux machine without a sound
// card, eight lines of alsa-lib's configuration errors. For the rest of the
// process. (SDL's own audio messages are silenced with SDL's.)
void silence_system_audio_library();

}  // namespace tallix
