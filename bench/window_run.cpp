#include "window_run.hpp"

#include <signal.h>

#include <stdexcept>
#include <thread>

#include "buzz_units.hpp"
#include "file_growth.hpp"
#include "private_display.hpp"
#include "proc_stats.hpp"
#include "queue_rounds.hpp"

namespace tallix::bench {

namespace {

constexpr auto PATIENCE = std::chrono::seconds(10);
constexpr auto UNIT_COUNT = 4;
// The window opens, loads its fonts and draws its first frames.
constexpr auto SETTLE = std::chrono::seconds(3);

}  // namespace

WindowFigures run_window(const Workspace& workspace, const WindowPlan& plan, std::mt19937& random) {
    WindowFigures figures;
    const PrivateDisplay display;
    // Queue mode: every press prints a line, so no key has to reach the window.
    const LaunchOptions options{"window", {"--queue"}, display.name()};
    const FileGrowth growth((workspace.dir() / (options.name + ".raw")).string());
    TallixProcess tallix(workspace, options);
    TimedTerminal& terminal = tallix.terminal();

    std::this_thread::sleep_for(SETTLE);
    if (terminal.wait_exit(std::chrono::milliseconds(0))) throw std::runtime_error("the window did not open");
    // Idle is after the audio output has closed for want of sound.
    figures.output_closed_before_idle = wait_for_output_closed(growth);
    figures.idle = cpu_share_over(terminal.pid(), plan.idle_window);

    const auto units = plug_buzz_units(tallix, UNIT_COUNT);
    figures.press_to_status_ms = run_queue_rounds(tallix, units, plan.queue_rounds, random);

    figures.peak_rss_kb = peak_rss_kb(terminal.pid()).value_or(0);
    terminal.signal(SIGTERM);
    if (!terminal.wait_exit(PATIENCE)) throw std::runtime_error("the window did not close");
    return figures;
}

}  // namespace tallix::bench
