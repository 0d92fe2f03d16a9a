#include "sound/io/speech.hpp"

namespace tallix {

void SpeechCommand::speak(const std::string& text) {
    // `say` first; the others stand in for it on Linux.
    launcher_.launch({"say", "spd-say", "espeak-ng"}, {text});
}

}  // namespace tallix
