#pragma once
// Speaks texts through the system's text-to-speech command, one child
// process per text, started and collected by a launcher thread of its own.

#include <string>

#include "game/services.hpp"
#include "launcher/program_launcher.hpp"

namespace tallix {

class SpeechCommand final : public SpeechStarter {
public:
    SpeechCommand() : launcher_(ProgramLauncher::Priority::Background) {}

    // Hands the text over and returns at once. The launcher starts `say`
    // with the text as its only argument, found through PATH at each call;
    // where there is no `say`, `spd-say`, then `espeak-ng`, with the same
    // argument. Standard input, output and error are inherited. A command
    // that is missing or cannot start is ignored without a message.
    void speak(const std::string& text) override;

private:
    ProgramLauncher launcher_;
};

}  // namespace tallix
