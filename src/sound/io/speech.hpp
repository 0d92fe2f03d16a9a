#pragma once
// Speaks texts in the system's own voice without ever making the caller
// wait: the text is handed over and the call returns. The first text that
// cannot be spoken is reported once, as a SpeechUnavailable event with the
// reason; later failures are silent.

#include <memory>
#include <string>

#include "game/app_event.hpp"
#include "game/services.hpp"
#include "plumbing/channel.hpp"

namespace tallix {

class SystemSpeech final : public SpeechStarter {
public:
    explicit SystemSpeech(Sender<AppEvent> failures = {});
    ~SystemSpeech() override;
    SystemSpeech(const SystemSpeech&) = delete;
    SystemSpeech& operator=(const SystemSpeech&) = delete;

    void speak(std::uint64_t player, const std::string& text) override;

private:
    struct Voice;  // the platform's way of speaking
    std::unique_ptr<Voice> voice_;
};

}  // namespace tallix
