#include "sound/io/speech.hpp"

#include "launcher/program_launcher.hpp"

namespace tallix {

namespace {

// Reports the first failure only; called on the launcher's thread alone.
ProgramLauncher::FailureHandler report_first_failure(Sender<AppEvent> failures) {
    return [failures = std::move(failures), reported = false](const std::string& reason) mutable {
        if (reported) return;
        reported = true;
        failures.send(event::SpeechUnavailable{reason});
    };
}

}  // namespace

// One child process per text, started and collected by a launcher thread of
// its own: `say` with the text as its only argument, found through PATH at
// each call; where there is no `say`, `spd-say`, then `espeak-ng`, with the
// same argument. Standard input, output and error are inherited.
struct SystemSpeech::Voice {
    explicit Voice(Sender<AppEvent> failures)
        : launcher(ProgramLauncher::Priority::Background, report_first_failure(std::move(failures))) {}
    ProgramLauncher launcher;
};

SystemSpeech::SystemSpeech(Sender<AppEvent> failures) : voice_(std::make_unique<Voice>(std::move(failures))) {}

SystemSpeech::~SystemSpeech() = default;

void SystemSpeech::speak(const std::string& text) {
    voice_->launcher.launch({"say", "spd-say", "espeak-ng"}, {text});
}

}  // namespace tallix
