#pragma once
// Plays chimes through SDL_mixer, which mixes them on SDL's audio thread.

#include <memory>
#include <unordered_map>

#include "game/services.hpp"

struct Mix_Chunk;

namespace tallix {

class MixerOutput final : public ChimePlayer {
public:
    // Takes over the mixer, already open at 44,100 Hz mono float, and the
    // reference to SDL's audio subsystem that opened it.
    MixerOutput();
    // Stops every sound, then closes the mixer and the audio subsystem.
    ~MixerOutput() override;
    MixerOutput(const MixerOutput&) = delete;
    MixerOutput& operator=(const MixerOutput&) = delete;

    // Starts the buffer on a free mixer channel and returns at once. Without
    // a free channel, or once the device is gone, the sound is dropped.
    // Console thread only.
    void play(const SharedSamples& samples) override;

private:
    struct ChunkFree {
        void operator()(Mix_Chunk* chunk) const;
    };
    // The mixer reads the samples in place, so the chunk keeps them alive.
    struct StoredChime {
        SharedSamples samples;
        std::unique_ptr<Mix_Chunk, ChunkFree> chunk;
    };

    Mix_Chunk* chunk_for(const SharedSamples& samples);

    // One chunk per distinct buffer, for the life of the output: the game
    // stores each chime once and hands the same buffer at every buzz.
    std::unordered_map<const Samples*, StoredChime> chimes_;
};

}  // namespace tallix
