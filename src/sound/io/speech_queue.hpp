#pragma once
// Texts spoken one after the other by a voice that speaks one text through
// to its end before it takes the next: Windows' own voice, which would
// otherwise queue every text and speak each one however late, and the
// speech command, one child at a time, which would otherwise start a process
// for every press (a phone tapping twenty times a second in CHECK mode). At
// most one text per player waits: a newer one takes its place. A text that
// has waited longer than STALE_SPEECH is dropped instead: by then the buzz
// it names is long over, and saying it would only delay the next one.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/app_event.hpp"
#include "game/services.hpp"
#include "plumbing/channel.hpp"

namespace tallix {

inline constexpr auto STALE_SPEECH = std::chrono::seconds(2);

struct QueuedSpeech {
    std::uint64_t player = 0;  // whose text: one waits per player
    std::string text;
    Clock::time_point queued;  // when it was handed over
};

// A voice that speaks one text at a time.
class WholeTextVoice {
public:
    virtual ~WholeTextVoice() = default;
    // Speaks `text` and returns once the voice has finished it: nothing, or
    // why it could not be spoken (also when the voice failed part-way).
    virtual std::optional<std::string> speak_through(const std::string& text) = 0;
};

// Makes the voice on the thread that will use it.
using WholeTextVoiceMaker = std::function<std::unique_ptr<WholeTextVoice>()>;

// Runs until the texts' sending end is gone: makes the voice, then speaks
// the texts in order, one at a time, a newer text of a player replacing the
// one that waits (in its place in line), and dropping each that waited
// longer than STALE_SPEECH by the time its turn came. The first failure is
// sent to `failures` as SpeechUnavailable; later ones are silent.
void run_speech_queue(Receiver<QueuedSpeech> texts, const WholeTextVoiceMaker& make_voice, Sender<AppEvent> failures,
                      Clock& clock);

}  // namespace tallix
