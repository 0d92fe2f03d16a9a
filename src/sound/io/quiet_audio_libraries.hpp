#pragma once

namespace tallix {

// Keeps alsa-lib's and SDL's audio messages off standard error, where the
// moderator would otherwise see eight lines of ALSA configuration errors on a
// machine without a sound card. Affects only those two libraries' audio
// messages, for the rest of the process.
void silence_audio_library_messages();

}  // namespace tallix
