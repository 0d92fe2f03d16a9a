#include "sound/io/speech.hpp"

namespace tallix {

// Windows has no speech command to start; until the program speaks through
// the system's own voice, texts are not spoken.
struct SpeechCommand::Voice {};

SpeechCommand::SpeechCommand() : voice_(std::make_unique<Voice>()) {}

SpeechCommand::~SpeechCommand() = default;

void SpeechCommand::speak(const std::string&) {}

}  // namespace tallix
