#include "sound/io/speech.hpp"

#include "launcher/program_launcher.hpp"

namespace tallix {

// One child process per text, started and collected by a launcher thread of
// its own: `say` with the text as its only argument, found through PATH at
// each call; where there is no `say`, `spd-say`, then `espeak-ng`, with the
// same argument. Standard input, output and error are inherited. A command
// that is missing or cannot start is ignored without a message.
struct SpeechCommand::Voice {
    ProgramLauncher launcher{ProgramLauncher::Priority::Background};
};

SpeechCommand::SpeechCommand() : voice_(std::make_unique<Voice>()) {}

SpeechCommand::~SpeechCommand() = default;

void SpeechCommand::speak(const std::string& text) {
    voice_->launcher.launch({"say", "spd-say", "espeak-ng"}, {text});
}

}  // namespace tallix
