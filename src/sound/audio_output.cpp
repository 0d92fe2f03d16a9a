#include "sound/audio_output.hpp"

#include <SDL.h>

#include "sound/quiet_audio_libraries.hpp"

namespace tallix {

AudioOpenResult open_audio_output(std::chrono::milliseconds close_after) {
    silence_audio_library_messages();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return {nullptr, SDL_GetError()};

    if (auto output = MixerOutput::open({}, close_after)) return {std::move(output), {}};
    const std::string default_error = SDL_GetError();

    const int device_count = SDL_GetNumAudioDevices(0);
    for (int i = 0; i < device_count; ++i) {
        const char* name = SDL_GetAudioDeviceName(i, 0);
        // Copied into the output before opening, which may renumber SDL's list.
        if (name == nullptr) continue;
        if (auto output = MixerOutput::open(name, close_after)) return {std::move(output), {}};
    }

    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // A count of -1 means the driver cannot list its devices, not that there are none.
    return {nullptr, device_count == 0 ? "NoDevice" : default_error};
}

}  // namespace tallix
