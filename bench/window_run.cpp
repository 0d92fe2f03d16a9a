#include "window_run.hpp"

#include <signal.h>

#include <stdexcept>
#include <thread>

#include "buzz_units.hpp"
#include "support/xvfb_session.hpp"
#include "support/proc_reader.hpp"
#include "queue_rounds.hpp"

namespace tallix::bench {

namespace {

constexpr auto PATIENCE = std::chrono::seconds(10);
constexpr auto UNIT_COUNT = 4;
// The window opens, loads its fonts and draws its first frames.
constexpr auto SETTLE = std::chrono::seconds(3);

// The bare window's peak memory, which it prints as its one line.
long gl_floor_rss_kb(const std::string& display) {
    PtyProgram probe({GL_FLOOR_PROBE}, {"DISPLAY=" + display});
    if (probe.wait_exit(PATIENCE) != 0) throw std::runtime_error("the OpenGL probe failed");
    for (const std::string& line : probe.lines()) {
        if (!line.empty()) return std::stol(line);
    }
    throw std::runtime_error("the OpenGL probe printed nothing");
}

}  // namespace

WindowFigures run_window(const Workspace& workspace, const WindowPlan& plan, std::mt19937& random) {
    WindowFigures figures;
    const testing::XSession display(false);
    if (!display.available()) throw std::runtime_error("Xvfb did not start");
    // Queue mode: every press prints a line, so no key has to reach the window.
    TallixProcess tallix(workspace, {"window", {"--queue"}, display.display(), Audio::Dummy});
    PtyProgram& terminal = tallix.terminal();

    std::this_thread::sleep_for(SETTLE);
    if (terminal.wait_exit(std::chrono::milliseconds(0))) throw std::runtime_error("the window did not open");
    figures.idle = compare_with_floor(terminal.pid(), 0, plan.idle_pairs, plan.idle_window);

    const auto units = plug_buzz_units(tallix, UNIT_COUNT);
    figures.press_to_status_ms = run_queue_rounds(tallix, units, plan.queue_rounds, random);

    figures.peak_rss_kb = testing::peak_rss_kb(terminal.pid()).value_or(0);
    terminal.signal(SIGTERM);
    if (!terminal.wait_exit(PATIENCE)) throw std::runtime_error("the window did not close");
    figures.gl_floor_rss_kb = gl_floor_rss_kb(display.display());
    return figures;
}

}  // namespace tallix::bench
