#pragma once

namespace tallix {

// Keeps the audio libraries' own messages off standard error, where the
// moderator would otherwise see, on a Linux machine without a sound card,
// eight lines of alsa-lib's configuration errors and SDL's own. Affects only
// those libraries' audio messages, for the rest of the process.
void silence_audio_library_messages();

}  // namespace tallix
