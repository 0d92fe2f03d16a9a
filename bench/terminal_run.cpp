#include "terminal_run.hpp"

#include <stdexcept>
#include <thread>

#include "buzz_units.hpp"
#include "file_growth.hpp"
#include "startup_runs.hpp"

namespace tallix::bench {

namespace {

constexpr auto PATIENCE = std::chrono::seconds(10);
constexpr auto UNIT_COUNT = 4;
// Lets start-up (or a unit's greeting) finish before an idle window opens.
constexpr auto SETTLE = std::chrono::seconds(1);

void switch_mode(PtyProgram& terminal, const std::string& keys, const std::string& line) {
    const std::size_t before = terminal.count(line);
    terminal.type(keys);
    if (!terminal.wait_line(line, before + 1, PATIENCE)) throw std::runtime_error("mode did not change");
}

void quit(PtyProgram& terminal) {
    terminal.type("q");
    if (!terminal.wait_exit(PATIENCE)) throw std::runtime_error("the program did not quit");
}

}  // namespace

TerminalFigures run_terminal(const Workspace& workspace, const TerminalPlan& plan, std::mt19937& random) {
    TerminalFigures figures;
    const LaunchOptions options{"terminal", {"--cli"}, ""};
    // Watched from before the program creates it.
    FileGrowth growth((workspace.dir() / (options.name + ".raw")).string());
    TallixProcess tallix(workspace, options);
    PtyProgram& terminal = tallix.terminal();
    figures.startup_ms = startup_ms(tallix);

    const auto units = plug_buzz_units(tallix, UNIT_COUNT);
    figures.lockout = run_lockout_rounds(tallix, units, plan.lockout_rounds, random);
    switch_mode(terminal, "mm", "Mode: CHECK");
    figures.ordering = run_ordering_rounds(tallix, units, plan.ordering_gaps, plan.pairs_per_gap, random);
    switch_mode(terminal, "m", "Mode: LOCKOUT");
    const auto chimes = run_chime_rounds(tallix, units, plan.chime_rounds, random, CLOSE_CHIMES);
    const auto silence_began = Clock::now();
    const auto after_silence =
        run_chime_rounds(tallix, units, plan.chimes_after_silence, random, {plan.silence, plan.silence});

    figures.peak_rss_kb = testing::peak_rss_kb(terminal.pid()).value_or(0);
    quit(terminal);
    const auto seen = growth.seen();
    figures.chime = chime_latencies(tallix.audio_file(), seen, chimes, UNIT_COUNT);
    figures.chime_after_silence = chime_latencies(tallix.audio_file(), seen, after_silence, UNIT_COUNT);
    if (!after_silence.empty()) figures.longest_output_pause = longest_pause(seen, silence_began, after_silence.back().pressed);
    return figures;
}

TerminalIdle run_terminal_idle(const Workspace& workspace, const IdlePlan& plan) {
    TallixProcess tallix(workspace, {"terminal-idle", {"--cli"}, "", Audio::Dummy});
    startup_ms(tallix);
    std::this_thread::sleep_for(SETTLE);
    TerminalIdle idle;
    idle.no_unit = compare_with_floor(tallix.terminal().pid(), 0, plan.pairs, plan.window);
    plug_buzz_units(tallix, UNIT_COUNT);
    std::this_thread::sleep_for(SETTLE);
    idle.four_units = compare_with_floor(tallix.terminal().pid(), UNIT_COUNT, plan.pairs, plan.window);
    quit(tallix.terminal());
    return idle;
}

}  // namespace tallix::bench
