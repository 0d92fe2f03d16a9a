#pragma once
// The system's own voice, one text at a time (speech_queue.hpp), for
// SystemSpeech (speech.hpp).

#include <memory>

#include "sound/io/speech_queue.hpp"

namespace tallix {

// Made on the thread that will speak with it.
std::unique_ptr<WholeTextVoice> make_system_voice();

// The speaking thread, and whatever it starts, never competes with the
// threads that judge presses.
void lower_speech_thread_priority();

}  // namespace tallix
