#pragma once
// Speaks texts through the system's text-to-speech command, one child
// process per text, never waited for by the caller.

#include <string>

#include "game/services.hpp"
#include "sound/child_reaper.hpp"

namespace tallix {

class SpeechCommand final : public SpeechStarter {
public:
    // Starts `say` with the text as its only argument, found through PATH at
    // each call; where there is no `say`, `spd-say`, then `espeak-ng`, with
    // the same argument. No shell is involved. Standard input, output and
    // error are inherited. Returns at once; a command that is missing or
    // cannot start is ignored without a message. Console thread only.
    void speak(const std::string& text) override;

private:
    ChildReaper reaper_;
};

}  // namespace tallix
