#include "sound/io/quiet_audio_libraries.hpp"

#include <SDL.h>

namespace tallix {

void silence_audio_library_messages() {
    // SDL drops messages below their category's priority; no message reaches
    // SDL_NUM_LOG_PRIORITIES, so the audio category goes quiet and the others
    // (the window's) keep theirs.
    SDL_LogSetPriority(SDL_LOG_CATEGORY_AUDIO, SDL_NUM_LOG_PRIORITIES);
}

}  // namespace tallix
