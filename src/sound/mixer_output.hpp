#pragma once
// Plays chimes through SDL_mixer, which mixes them on SDL's audio thread.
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
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "game/services.hpp"

struct Mix_Chunk;

namespace tallix {

// Long enough that a game in progress (a buzz every half minute or so)
// keeps the output open; an evening without one lets it close.
inline constexpr auto SILENCE_BEFORE_CLOSE = std::chrono::seconds(30);

// Opens the mixer at 44,100 Hz mono float with the chimes' buffer size on
// the named output device (empty: the default one); false when it fails.
bool open_mixer(const std::string& device);

class MixerOutput final : public ChimePlayer {
public:
    // Takes over the mixer, already open with open_mixer(device), and the
    // reference to SDL's audio subsystem that opened it.
    explicit MixerOutput(std::string device, std::chrono::milliseconds close_after = SILENCE_BEFORE_CLOSE);
    // Stops every sound, then closes the mixer and the audio subsystem.
    ~MixerOutput() override;
    MixerOutput(const MixerOutput&) = delete;
    MixerOutput& operator=(const MixerOutput&) = delete;

    // Starts the buffer on a free mixer channel, or, while the output is
    // closed, has the keeper thread open it and start the buffer then.
    // Without a free channel, or when the device cannot be opened, the sound
    // is dropped. Returns at once. Console thread only.
    void play(const SharedSamples& samples) override;

    // Whether the device is open now.
    bool is_open() const;

private:
    using Clock = std::chrono::steady_clock;

    struct ChunkFree {
        void operator()(Mix_Chunk* chunk) const;
    };
    // The mixer reads the samples in place, so the chunk keeps them alive.
    struct StoredChime {
        SharedSamples samples;
        std::unique_ptr<Mix_Chunk, ChunkFree> chunk;
    };

    enum class Device { Closed, Opening, Open, Closing };

    // Both need the lock held.
    void start(const SharedSamples& samples);
    Mix_Chunk* chunk_for(const SharedSamples& samples);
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

    // One chunk per distinct buffer, for the life of the output: the game
    // stores each chime once and hands the same buffer at every buzz. A
    // chunk only points at its samples, so it outlives closing the device.
    std::unordered_map<const Samples*, StoredChime> chimes_;
    std::thread keeper_;
};

}  // namespace tallix
