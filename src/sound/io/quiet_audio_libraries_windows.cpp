#include "sound/io/quiet_audio_libraries.hpp"

namespace tallix {

// Windows' audio (WASAPI, through SDL) writes nothing to standard error.
void silence_system_audio_library() {}

}  // namespace tallix
