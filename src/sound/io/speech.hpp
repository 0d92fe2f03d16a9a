#pragma once
// Speaks texts in the system's own voice without ever making the caller
// wait: the text is handed over and the call returns.

#include <memory>
#include <string>

#include "game/services.hpp"

namespace tallix {

class SpeechCommand final : public SpeechStarter {
public:
    SpeechCommand();
    ~SpeechCommand() override;
    SpeechCommand(const SpeechCommand&) = delete;
    SpeechCommand& operator=(const SpeechCommand&) = delete;

    void speak(const std::string& text) override;

private:
    struct Voice;  // the platform's way of speaking
    std::unique_ptr<Voice> voice_;
};

}  // namespace tallix
