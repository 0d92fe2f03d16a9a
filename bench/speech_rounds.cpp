#include "speech_rounds.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "buzz_units.hpp"

namespace tallix::bench {

namespace {

constexpr auto PATIENCE = std::chrono::seconds(10);
constexpr auto UNIT_COUNT = 4;
constexpr auto SPACED = std::chrono::milliseconds(500);
constexpr auto CLOSE = std::chrono::milliseconds(20);
// The last rounds' speech programs start and end before the next phase.
constexpr auto SPEECH_SETTLE = std::chrono::seconds(2);

std::vector<Clock::time_point> speech_starts(const std::filesystem::path& file) {
    std::vector<Clock::time_point> starts;
    std::ifstream in(file);
    for (long long ns = 0; in >> ns;) starts.emplace_back(std::chrono::nanoseconds(ns));
    std::sort(starts.begin(), starts.end());
    return starts;
}

// Every press of the phase was announced once; the k-th start after the
// phase began belongs to its k-th press.
void match_speech(SpeechPhase& phase, const std::vector<Clock::time_point>& starts) {
    const auto& presses = phase.rounds.presses;
    if (presses.empty()) return;
    auto start = std::lower_bound(starts.begin(), starts.end(), presses.front());
    for (const Clock::time_point pressed : presses) {
        if (start == starts.end()) {
            ++phase.speech_missing;
            continue;
        }
        phase.press_to_speech_ms.push_back(std::chrono::duration<double, std::milli>(*start++ - pressed).count());
    }
}

SpeechPhase phase(TallixProcess& tallix, const std::vector<simhid::UnitId>& units, std::size_t rounds,
                  std::chrono::milliseconds spacing, std::mt19937& random) {
    SpeechPhase result{run_lockout_rounds(tallix, units, rounds, random, spacing), {}, 0};
    std::this_thread::sleep_for(SPEECH_SETTLE);
    return result;
}

}  // namespace

SpeechRun run_speech_rounds(const Workspace& workspace, std::size_t spaced_rounds, std::size_t close_rounds,
                            std::mt19937& random) {
    std::filesystem::remove(workspace.speech_starts());
    TallixProcess tallix(workspace, {"speech", {"--cli"}, "", Audio::Dummy, Speech::Espeak});
    PtyProgram& terminal = tallix.terminal();
    if (!terminal.wait_line("READY — waiting for a buzz...", 1, PATIENCE)) throw std::runtime_error("no banner");
    const auto units = plug_buzz_units(tallix, UNIT_COUNT);

    SpeechRun run;
    run.spaced_on = phase(tallix, units, spaced_rounds, SPACED, random);
    run.close_on = phase(tallix, units, close_rounds, CLOSE, random);
    terminal.type("a");
    if (!terminal.wait_line("Announce player number: OFF", 1, PATIENCE)) throw std::runtime_error("announcing stayed on");
    run.spaced_off = phase(tallix, units, spaced_rounds, SPACED, random);
    run.close_off = phase(tallix, units, close_rounds, CLOSE, random);

    terminal.type("q");
    if (!terminal.wait_exit(PATIENCE)) throw std::runtime_error("the program did not quit");
    const auto starts = speech_starts(workspace.speech_starts());
    match_speech(run.spaced_on, starts);
    match_speech(run.close_on, starts);
    return run;
}

}  // namespace tallix::bench
