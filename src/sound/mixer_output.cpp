#include "sound/mixer_output.hpp"

#include <SDL.h>

#include <algorithm>
#include <utility>

#include "sound/chime.hpp"

namespace tallix {

namespace {

// Small enough that a buzz is heard within about 12 ms; left to SDL the
// buffer can reach 46-85 ms.
constexpr Uint16 BUFFER_SAMPLES = 512;

// SDL's audio thread, once a buffer, with the device's lock held.
void fill_buffer(void* voices, Uint8* stream, int length) {
    auto* samples = reinterpret_cast<float*>(stream);
    static_cast<VoiceMixer*>(voices)->mix_into(
        std::span<float>(samples, static_cast<std::size_t>(length) / sizeof(float)));
}

// The output runs in the chimes' own format, so a stored buffer is mixed as
// it is; with no changes allowed, SDL converts to whatever the device wants.
// 0 when the device cannot be opened.
SDL_AudioDeviceID open_device(const std::string& device, VoiceMixer& voices) {
    SDL_AudioSpec wanted{};
    wanted.freq = SAMPLE_RATE;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = BUFFER_SAMPLES;
    wanted.callback = fill_buffer;
    wanted.userdata = &voices;
    SDL_AudioSpec obtained{};
    const char* name = device.empty() ? nullptr : device.c_str();
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(name, 0, &wanted, &obtained, 0);
    if (id != 0) SDL_PauseAudioDevice(id, 0);
    return id;
}

}  // namespace

std::unique_ptr<MixerOutput> MixerOutput::open(std::string device, std::chrono::milliseconds close_after) {
    auto voices = std::make_unique<VoiceMixer>();
    const SDL_AudioDeviceID id = open_device(device, *voices);
    if (id == 0) return nullptr;
    return std::unique_ptr<MixerOutput>(new MixerOutput(std::move(device), std::move(voices), id, close_after));
}

MixerOutput::MixerOutput(std::string device, std::unique_ptr<VoiceMixer> voices, DeviceId id,
                         std::chrono::milliseconds close_after)
    : device_(std::move(device)),
      close_after_(close_after),
      silent_from_(Clock::now()),
      voices_(std::move(voices)),
      device_id_(id) {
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
    if (device_state_ == Device::Open) SDL_CloseAudioDevice(device_id_);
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
    played_.try_emplace(samples.get(), samples);
    SDL_LockAudioDevice(device_id_);
    const bool started = voices_->add(*samples);
    SDL_UnlockAudioDevice(device_id_);
    if (!started) return;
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
    const SDL_AudioDeviceID id = open_device(device_, *voices_);
    lock.lock();
    device_state_ = id != 0 ? Device::Open : Device::Closed;
    device_id_ = id;
    const std::vector<SharedSamples> waiting = std::exchange(waiting_, {});
    if (id == 0) return;
    silent_from_ = Clock::now();
    for (const SharedSamples& samples : waiting) start(samples);
}

// Closing waits for SDL's audio thread to end; chimes handed over meanwhile
// wait for the next opening.
void MixerOutput::close_silent(std::unique_lock<std::mutex>& lock) {
    device_state_ = Device::Closing;
    lock.unlock();
    SDL_CloseAudioDevice(device_id_);
    // The audio thread has ended: nothing reads the voices now.
    voices_->clear();
    lock.lock();
    device_state_ = Device::Closed;
}

}  // namespace tallix
