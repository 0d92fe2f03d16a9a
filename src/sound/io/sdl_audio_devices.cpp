#include "sound/io/sdl_audio_devices.hpp"

#include <SDL.h>

#include "sound/chime.hpp"

namespace tallix {

namespace {

// SDL's audio thread, once a buffer, with the device's lock held.
void fill_buffer(void* voices, Uint8* stream, int length) {
    auto* samples = reinterpret_cast<float*>(stream);
    static_cast<VoiceMixer*>(voices)->mix_into(
        std::span<float>(samples, static_cast<std::size_t>(length) / sizeof(float)));
}

// The output runs in the chimes' own format, so a stored buffer is mixed as
// it is; with no changes allowed, SDL converts to whatever the device wants.
// 0 when the device cannot be opened. `name` null: the default output.
SDL_AudioDeviceID open_device(const char* name, VoiceMixer& voices) {
    SDL_AudioSpec wanted{};
    wanted.freq = SAMPLE_RATE;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = OUTPUT_BUFFER_SAMPLES;
    wanted.callback = fill_buffer;
    wanted.userdata = &voices;
    SDL_AudioSpec obtained{};
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(name, 0, &wanted, &obtained, 0);
    if (id != 0) SDL_PauseAudioDevice(id, 0);
    return id;
}

}  // namespace

std::unique_ptr<SdlAudioDevices> SdlAudioDevices::start() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    return std::unique_ptr<SdlAudioDevices>(new SdlAudioDevices());
}

SdlAudioDevices::~SdlAudioDevices() {
    watch_losses({});
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

AudioDevices::Opened SdlAudioDevices::open(VoiceMixer& voices) {
    if (const SDL_AudioDeviceID id = open_device(nullptr, voices)) return {id, {}};
    const std::string default_error = SDL_GetError();

    const int device_count = SDL_GetNumAudioDevices(0);
    for (int i = 0; i < device_count; ++i) {
        // Copied before opening, which may renumber SDL's list.
        const char* listed = SDL_GetAudioDeviceName(i, 0);
        if (listed == nullptr) continue;
        const std::string name = listed;
        if (const SDL_AudioDeviceID id = open_device(name.c_str(), voices)) return {id, {}};
    }
    // A count of -1 means the driver cannot list its devices, not that there are none.
    return {0, device_count == 0 ? "NoDevice" : default_error};
}

void SdlAudioDevices::close(DeviceId id) {
    SDL_CloseAudioDevice(id);
}

void SdlAudioDevices::lock(DeviceId id) {
    SDL_LockAudioDevice(id);
}

void SdlAudioDevices::unlock(DeviceId id) {
    SDL_UnlockAudioDevice(id);
}

void SdlAudioDevices::watch_losses(std::function<void(DeviceId)> lost) {
    // SDL holds its watcher list's lock while it calls a watcher, so once the
    // watcher is removed none of its calls is still running.
    if (watching_) SDL_DelEventWatch(on_event, this);
    lost_ = std::move(lost);
    watching_ = static_cast<bool>(lost_);
    if (watching_) SDL_AddEventWatch(on_event, this);
}

int SdlAudioDevices::on_event(void* self, SDL_Event* event) {
    if (event->type == SDL_AUDIODEVICEREMOVED && event->adevice.iscapture == 0) {
        static_cast<SdlAudioDevices*>(self)->lost_(event->adevice.which);
    }
    return 0;
}

}  // namespace tallix
