#include "sound/io/audio_output.hpp"

#include <SDL.h>

#include "sound/io/quiet_audio_libraries.hpp"
#include "sound/io/sdl_audio_devices.hpp"

namespace tallix {

AudioOpenResult open_audio_output() {
    silence_audio_library_messages();
    auto devices = SdlAudioDevices::start();
    if (!devices) return {nullptr, SDL_GetError()};
    return MixerOutput::open(std::move(devices));
}

}  // namespace tallix
