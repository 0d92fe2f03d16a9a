#include "sound/io/speech_queue.hpp"

#include <algorithm>
#include <deque>

namespace tallix {

namespace {

// Takes a handed-over text into the line: in the place of the one its
// player has waiting, else at the end.
void line_up(std::deque<QueuedSpeech>& waiting, QueuedSpeech text) {
    const auto same_player =
        std::find_if(waiting.begin(), waiting.end(), [&](const QueuedSpeech& w) { return w.player == text.player; });
    if (same_player != waiting.end()) {
        *same_player = std::move(text);
    } else {
        waiting.push_back(std::move(text));
    }
}

}  // namespace

void run_speech_queue(Receiver<QueuedSpeech> texts, const WholeTextVoiceMaker& make_voice, Sender<AppEvent> failures,
                      Clock& clock) {
    const std::unique_ptr<WholeTextVoice> voice = make_voice();
    std::deque<QueuedSpeech> waiting;
    bool reported = false;
    for (;;) {
        if (waiting.empty()) {
            Received<QueuedSpeech> next = texts.recv();
            if (!next.value) return;
            waiting.push_back(std::move(*next.value));
        }
        // Everything handed over while the last text was spoken.
        while (auto more = texts.try_recv().value) line_up(waiting, std::move(*more));
        QueuedSpeech text = std::move(waiting.front());
        waiting.pop_front();
        if (clock.now() - text.queued > STALE_SPEECH) continue;
        const std::optional<std::string> failure = voice->speak_through(text.text);
        // The first failure only: the moderator knows from then on.
        if (failure && !reported) {
            reported = true;
            failures.send(event::SpeechUnavailable{*failure});
        }
    }
}

}  // namespace tallix
