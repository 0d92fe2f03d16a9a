#pragma once

#include <memory>

#include "sound/io/audio_devices.hpp"

union SDL_Event;

namespace tallix {

// SDL's audio subsystem for the life of the object.
class SdlAudioDevices final : public AudioDevices {
public:
    // Null when SDL's audio cannot start (SDL_GetError says why).
    static std::unique_ptr<SdlAudioDevices> start();
    ~SdlAudioDevices() override;
    SdlAudioDevices(const SdlAudioDevices&) = delete;
    SdlAudioDevices& operator=(const SdlAudioDevices&) = delete;

    Opened open(VoiceMixer& voices) override;
    void close(DeviceId id) override;
    void lock(DeviceId id) override;
    void unlock(DeviceId id) override;
    void watch_losses(std::function<void(DeviceId)> lost) override;

private:
    SdlAudioDevices() = default;
    // SDL calls its event watchers on the thread that posts the event: for a
    // lost output, that output's audio thread.
    static int on_event(void* self, SDL_Event* event);

    std::function<void(DeviceId)> lost_;
    bool watching_ = false;
};

}  // namespace tallix
