#include "sound/audio_output.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include "sound/chime.hpp"
#include "sound/mixer_output.hpp"
#include "sound/quiet_audio_libraries.hpp"

namespace tallix {

namespace {

// Small enough that a buzz is heard within about 12 ms; left to SDL the
// buffer can reach 46-85 ms.
constexpr int BUFFER_SAMPLES = 512;

// The mixer runs in the chimes' own format, so a stored buffer can be handed
// to it as is; SDL converts to whatever the device wants.
bool open_mixer(const char* device_name) {
    return Mix_OpenAudioDevice(SAMPLE_RATE, AUDIO_F32SYS, 1, BUFFER_SAMPLES, device_name, 0) == 0;
}

AudioOpenResult opened() { return {std::make_unique<MixerOutput>(), {}}; }

}  // namespace

AudioOpenResult open_audio_output() {
    silence_audio_library_messages();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return {nullptr, SDL_GetError()};

    if (open_mixer(nullptr)) return opened();
    const std::string default_error = Mix_GetError();

    const int device_count = SDL_GetNumAudioDevices(0);
    for (int i = 0; i < device_count; ++i) {
        const char* name = SDL_GetAudioDeviceName(i, 0);
        // Copied because opening a device may renumber SDL's list.
        if (name != nullptr && open_mixer(std::string(name).c_str())) return opened();
    }

    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // A count of -1 means the driver cannot list its devices, not that there are none.
    return {nullptr, device_count == 0 ? "NoDevice" : default_error};
}

}  // namespace tallix
