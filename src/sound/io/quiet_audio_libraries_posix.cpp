#include "sound/io/quiet_audio_libraries.hpp"

#include <SDL.h>
#include <alsa/asoundlib.h>

namespace tallix {

namespace {

void ignore_alsa_message(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void silence_audio_library_messages() {
    // SDL loads libasound.so.2 at run time and gets this same instance, so
    // the handler covers the messages of SDL's ALSA driver too.
    snd_lib_error_set_handler(ignore_alsa_message);
    // SDL drops messages below their category's priority; no message reaches
    // SDL_NUM_LOG_PRIORITIES, so the audio category goes quiet and the others
    // (the window's) keep theirs.
    SDL_LogSetPriority(SDL_LOG_CATEGORY_AUDIO, SDL_NUM_LOG_PRIORITIES);
}

}  // namespace tallix
