#include "sound/io/system_voice.hpp"

#include <thread>

#include "launcher/program_launcher.hpp"

namespace tallix {

namespace {

// A child process per text: `say` with the text as its only argument,
// found through PATH at each text; where there is no `say`, `spd-say`, then
// `espeak-ng`, with the same argument. Standard input, output and error are
// inherited. The next text waits for the child to end, so that one player's
// presses cannot start a process each.
class CommandVoice final : public WholeTextVoice {
public:
    std::optional<std::string> speak_through(const std::string& text) override {
        // By then the press that asked for it has its line printed and its
        // lamps written: starting a process is kernel work that the threads
        // judging a press cannot preempt, whatever this thread's priority.
        std::this_thread::sleep_for(START_GRACE);
        return run_first_found({"say", "spd-say", "espeak-ng"}, {text}, LONGEST_TEXT);
    }

private:
    static constexpr auto START_GRACE = std::chrono::milliseconds(5);
    // Past this a program that has not ended is stopped, so that one that
    // hangs cannot hold every later number back; "12 Player" takes about 1 s.
    static constexpr auto LONGEST_TEXT = std::chrono::milliseconds(10'000);
};

}  // namespace

std::unique_ptr<WholeTextVoice> make_system_voice() {
    return std::make_unique<CommandVoice>();
}

void lower_speech_thread_priority() {
    run_in_background();
}

}  // namespace tallix
