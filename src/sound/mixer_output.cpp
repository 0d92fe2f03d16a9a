#include "sound/mixer_output.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <limits>
#include <utility>

#include "sound/chime.hpp"

namespace tallix {

namespace {

// Small enough that a buzz is heard within about 12 ms; left to SDL the
// buffer can reach 46-85 ms.
constexpr int BUFFER_SAMPLES = 512;
// Enough that chimes of several units ringing together all play in full.
constexpr int MIXER_CHANNELS = 16;
constexpr int ANY_FREE_CHANNEL = -1;
constexpr int ALL_CHANNELS = -1;

}  // namespace

// The mixer runs in the chimes' own format, so a stored buffer can be handed
// to it as is; SDL converts to whatever the device wants.
bool open_mixer(const std::string& device) {
    const char* name = device.empty() ? nullptr : device.c_str();
    if (Mix_OpenAudioDevice(SAMPLE_RATE, AUDIO_F32SYS, 1, BUFFER_SAMPLES, name, 0) != 0) return false;
    Mix_AllocateChannels(MIXER_CHANNELS);
    return true;
}

void MixerOutput::ChunkFree::operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }

MixerOutput::MixerOutput(std::string device, std::chrono::milliseconds close_after)
    : device_(std::move(device)), close_after_(close_after), silent_from_(Clock::now()) {
    keeper_ = std::thread([this] { keep_device(); });
}

MixerOutput::~MixerOutput() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_one();
    keeper_.join();
    // The keeper has finished any opening or closing it had started.
    const bool open = device_state_ == Device::Open;
    if (open) Mix_HaltChannel(ALL_CHANNELS);
    chimes_.clear();
    if (open) Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerOutput::play(const SharedSamples& samples) {
    if (!samples || samples->empty()) return;
    std::lock_guard lock(mutex_);
    if (device_state_ == Device::Open) {
        start(samples);
        return;
    }
    waiting_.push_back(samples);
    changed_.notify_one();
}

bool MixerOutput::is_open() const {
    std::lock_guard lock(mutex_);
    return device_state_ == Device::Open;
}

void MixerOutput::start(const SharedSamples& samples) {
    Mix_Chunk* chunk = chunk_for(samples);
    // Returns -1 when every channel is busy: the new chime is dropped rather
    // than cutting off one that is playing.
    if (chunk == nullptr || Mix_PlayChannel(ANY_FREE_CHANNEL, chunk, 0) < 0) return;
    const auto length = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(samples->size()) / SAMPLE_RATE));
    silent_from_ = std::max(silent_from_, Clock::now() + length);
    changed_.notify_one();
}

void MixerOutput::keep_device() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (device_state_ == Device::Closed && !waiting_.empty()) {
            open_for_waiting(lock);
        } else if (device_state_ == Device::Open && Clock::now() >= silent_from_ + close_after_) {
            close_silent(lock);
        } else if (device_state_ == Device::Open) {
            changed_.wait_until(lock, silent_from_ + close_after_);
        } else {
            changed_.wait(lock);
        }
    }
}

// Opening a device can take tens of milliseconds (a sound server, a USB
// headset waking up): it happens without the lock, while play() keeps
// handing chimes over to be started once the device is there.
void MixerOutput::open_for_waiting(std::unique_lock<std::mutex>& lock) {
    device_state_ = Device::Opening;
    lock.unlock();
    const bool opened = open_mixer(device_);
    lock.lock();
    device_state_ = opened ? Device::Open : Device::Closed;
    const std::vector<SharedSamples> waiting = std::exchange(waiting_, {});
    if (!opened) return;
    silent_from_ = Clock::now();
    for (const SharedSamples& samples : waiting) start(samples);
}

// Closing waits for SDL's audio thread to end; chimes handed over meanwhile
// wait for the next opening.
void MixerOutput::close_silent(std::unique_lock<std::mutex>& lock) {
    device_state_ = Device::Closing;
    lock.unlock();
    Mix_HaltChannel(ALL_CHANNELS);
    Mix_CloseAudio();
    lock.lock();
    device_state_ = Device::Closed;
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
