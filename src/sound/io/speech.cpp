#include "sound/io/speech.hpp"

#include "game/steady_clock.hpp"
#include "plumbing/detached_thread.hpp"
#include "sound/io/speech_queue.hpp"
#include "sound/io/system_voice.hpp"

namespace tallix {

namespace {

void run_voice(Receiver<QueuedSpeech> texts, Sender<AppEvent> failures, std::shared_ptr<Clock> clock) {
    lower_speech_thread_priority();
    run_speech_queue(std::move(texts), make_system_voice, std::move(failures), *clock);
}

}  // namespace

// The texts wait in line on a thread of their own (speech_queue.hpp).
struct SystemSpeech::Voice {
    Sender<QueuedSpeech> texts;
    std::shared_ptr<Clock> clock = std::make_shared<SteadyClock>();
};

SystemSpeech::SystemSpeech(Sender<AppEvent> failures) : voice_(std::make_unique<Voice>()) {
    auto [sender, receiver] = make_channel<QueuedSpeech>();
    voice_->texts = std::move(sender);
    spawn_detached(run_voice, std::move(receiver), std::move(failures), voice_->clock);
}

SystemSpeech::~SystemSpeech() = default;

void SystemSpeech::speak(std::uint64_t player, const std::string& text) {
    voice_->texts.send({player, text, voice_->clock->now()});
}

}  // namespace tallix
