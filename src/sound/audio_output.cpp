#include "sound/audio_output.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include "sound/quiet_audio_libraries.hpp"

namespace tallix {

namespace {

AudioOpenResult opened(std::string device, std::chrono::milliseconds close_after) {
    return {std::make_unique<MixerOutput>(std::move(device), close_after), {}};
}

}  // namespace

AudioOpenResult open_audio_output(std::chrono::milliseconds close_after) {
    silence_audio_library_messages();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return {nullptr, SDL_GetError()};

    if (open_mixer({})) return opened({}, close_after);
    const std::string default_error = Mix_GetError();

    const int device_count = SDL_GetNumAudioDevices(0);
    for (int i = 0; i < device_count; ++i) {
        const char* name = SDL_GetAudioDeviceName(i, 0);
        // Copied because opening a device may renumber SDL's list.
        if (name == nullptr) continue;
        std::string device(name);
        if (open_mixer(device)) return opened(std::move(device), close_after);
    }

    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // A count of -1 means the driver cannot list its devices, not that there are none.
    return {nullptr, device_count == 0 ? "NoDevice" : default_error};
}

}  // namespace tallix
