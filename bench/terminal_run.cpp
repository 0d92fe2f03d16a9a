#include "terminal_run.hpp"

#include <stdexcept>
#include <thread>

#include "buzz_units.hpp"
#include "file_growth.hpp"
#include "proc_stats.hpp"
#include "startup_runs.hpp"

namespace tallix::bench {

namespace {

constexpr auto PATIENCE = std::chrono::seconds(10);
constexpr auto UNIT_COUNT = 4;
// Lets start-up (or a unit's greeting) finish before an idle window opens.
constexpr auto SETTLE = std::chrono::seconds(1);

void switch_mode(TimedTerminal& terminal, const std::string& keys, const std::string& line) {
    const std::size_t before = terminal.count(line);
    terminal.type(keys);
    if (!terminal.wait_line(line, before + 1, PATIENCE)) throw std::runtime_error("mode did not change");
}

}  // namespace

TerminalFigures run_terminal(const Workspace& workspace, const TerminalPlan& plan, std::mt19937& random) {
    TerminalFigures figures;
    const LaunchOptions options{"terminal", {"--cli"}, ""};
    // Watched from before the program creates it.
    FileGrowth growth((workspace.dir() / (options.name + ".raw")).string());
    TallixProcess tallix(workspace, options);
    TimedTerminal& terminal = tallix.terminal();
    figures.startup_ms = startup_ms(tallix);

    // Idle is after the audio output has closed for want of sound.
    figures.output_closed_before_idle = wait_for_output_closed(growth);
    std::this_thread::sleep_for(SETTLE);
    figures.idle = cpu_share_over(terminal.pid(), plan.idle_window);
    const auto units = plug_buzz_units(tallix, UNIT_COUNT);
    std::this_thread::sleep_for(SETTLE);
    figures.idle_four_units = cpu_share_over(terminal.pid(), plan.idle_window);

    figures.lockout = run_lockout_rounds(tallix, units, plan.lockout_rounds, random);
    switch_mode(terminal, "mm", "Mode: CHECK");
    figures.ordering = run_ordering_rounds(tallix, units, plan.ordering_gaps, plan.pairs_per_gap, random);
    switch_mode(terminal, "m", "Mode: LOCKOUT");
    const auto chimes = run_chime_rounds(tallix, units, plan.chime_rounds, random);

    figures.peak_rss_kb = peak_rss_kb(terminal.pid()).value_or(0);
    terminal.type("q");
    if (!terminal.wait_exit(PATIENCE)) throw std::runtime_error("the program did not quit");
    figures.chime = chime_latencies(tallix.audio_file(), growth.seen(), chimes, UNIT_COUNT);
    return figures;
}

}  // namespace tallix::bench
