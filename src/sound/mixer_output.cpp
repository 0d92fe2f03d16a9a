#include "sound/mixer_output.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <limits>

namespace tallix {

namespace {

// Enough that chimes of several units ringing together all play in full.
constexpr int MIXER_CHANNELS = 16;
constexpr int ANY_FREE_CHANNEL = -1;
constexpr int ALL_CHANNELS = -1;

}  // namespace

void MixerOutput::ChunkFree::operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }

MixerOutput::MixerOutput() { Mix_AllocateChannels(MIXER_CHANNELS); }

MixerOutput::~MixerOutput() {
    Mix_HaltChannel(ALL_CHANNELS);
    chimes_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerOutput::play(const SharedSamples& samples) {
    if (!samples || samples->empty()) return;
    if (Mix_Chunk* chunk = chunk_for(samples)) {
        // Returns -1 when every channel is busy: the new chime is dropped
        // rather than cutting off one that is playing.
        Mix_PlayChannel(ANY_FREE_CHANNEL, chunk, 0);
    }
}

Mix_Chunk* MixerOutput::chunk_for(const SharedSamples& samples) {
    if (auto found = chimes_.find(samples.get()); found != chimes_.end()) return found->second.chunk.get();

    const std::size_t bytes = samples->size() * sizeof(float);
    if (bytes > std::numeric_limits<Uint32>::max()) return nullptr;
    // The mixer only reads chunk data; its loader merely predates const.
    auto* data = reinterpret_cast<Uint8*>(const_cast<float*>(samples->data()));
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(data, static_cast<Uint32>(bytes));
    if (chunk == nullptr) return nullptr;
    chimes_.emplace(samples.get(), StoredChime{samples, std::unique_ptr<Mix_Chunk, ChunkFree>(chunk)});
    return chunk;
}

}  // namespace tallix
