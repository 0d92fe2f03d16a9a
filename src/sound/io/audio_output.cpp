#include "sound/io/audio_output.hpp"

#include <SDL.h>

#include "sound/io/quiet_audio_libraries.hpp"
#include "sound/io/sdl_audio_devices.hpp"

namespace tallix {

AudioOpenResult open_audio_output() {
    silence_system_audio_library();
    // SDL drops messages below their category's priority; no message reaches
    // SDL_NUM_LOG_PRIORITIES, so the audio category goes quiet and the others
    // (the window's) keep theirs.
    SDL_LogSetPriority(SDL_LOG_CATEGORY_AUDIO, SDL_NUM_LOG_PRIORITIES);
    auto devices = SdlAudioDevices::start();
    if (!devices) return {nullptr, SDL_GetError()};
    return MixerOutput::open(std::move(devices));
}

}  // namespace tallix
