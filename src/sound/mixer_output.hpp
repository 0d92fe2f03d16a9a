#pragma once
// Plays chimes through one SDL output device: SDL's audio thread asks for
// each buffer and the voice mixer sums the chimes playing into it.
//
// An open output keeps that thread waking once a buffer (86 times a second
// at 512 samples), paused or not: on the development machines that alone is
// 0.4-0.9 % of a core, and it keeps a sound server from suspending the
// device. So the output is closed once it has been silent for a while and
// opened again by the next chime. Opening and closing happen on a keeper
// thread of the output's own: the console thread only hands chimes over and
// never waits for the device.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "game/services.hpp"
#include "sound/voice_mixer.hpp"

namespace tallix {

// Long enough that a game in progress (a buzz every half minute or so)
// keeps the output open; an evening without one lets it close.
inline constexpr auto SILENCE_BEFORE_CLOSE = std::chrono::seconds(30);

class MixerOutput final : public ChimePlayer {
public:
    // Opens the named output device (empty: the default one) at 44,100 Hz
    // mono float with the chimes' buffer size; SDL converts to whatever the
    // device wants. Null when it cannot be opened (SDL_GetError says why).
    // The output takes over the caller's reference to SDL's audio subsystem.
    static std::unique_ptr<MixerOutput> open(std::string device,
                                             std::chrono::milliseconds close_after = SILENCE_BEFORE_CLOSE);
    // Closes the device, stopping every sound, and the audio subsystem.
    ~MixerOutput() override;
    MixerOutput(const MixerOutput&) = delete;
    MixerOutput& operator=(const MixerOutput&) = delete;

    // Starts the buffer on a free voice, or, while the output is closed, has
    // the keeper thread open it and start the buffer then. Without a free
    // voice, or when the device cannot be opened, the sound is dropped.
    // Returns at once. Console thread only.
    void play(const SharedSamples& samples) override;

    // Whether the device is open now.
    bool is_open() const;

private:
    using Clock = std::chrono::steady_clock;
    using DeviceId = std::uint32_t;

    enum class Device { Closed, Opening, Open, Closing };

    MixerOutput(std::string device, std::unique_ptr<VoiceMixer> voices, DeviceId id,
                std::chrono::milliseconds close_after);

    // Needs the lock held.
    void start(const SharedSamples& samples);
    // The keeper thread: opens the device for waiting chimes, closes it once
    // it has been silent for `close_after_`, and otherwise sleeps.
    void keep_device();
    void open_for_waiting(std::unique_lock<std::mutex>& lock);
    void close_silent(std::unique_lock<std::mutex>& lock);

    const std::string device_;
    const std::chrono::milliseconds close_after_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    Device device_state_ = Device::Open;
    bool stopping_ = false;
    Clock::time_point silent_from_;  // when the last sound started ends
    std::vector<SharedSamples> waiting_;  // chimes handed over while the device was not open

    // Read by SDL's audio thread through the address it was opened with.
    const std::unique_ptr<VoiceMixer> voices_;
    DeviceId device_id_ = 0;  // while Open
    // Every buffer ever played, kept alive for the voices that read it in
    // place: the game stores each chime once and hands the same buffer at
    // every buzz, so this holds one entry per chime.
    std::unordered_map<const Samples*, SharedSamples> played_;
    std::thread keeper_;
};

}  // namespace tallix
