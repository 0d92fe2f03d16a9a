// End-to-end figures of the shipped program, measured in one run and printed
// beside their targets. See README.md, "Performance", for what each measures.

#include <fmt/format.h>

#include <fstream>
#include <iostream>
#include <random>

#include "poll_floor.hpp"
#include "report_table.hpp"
#include "startup_runs.hpp"
#include "stats.hpp"
#include "terminal_run.hpp"
#include "window_run.hpp"

namespace tallix::bench {

namespace {

using namespace std::chrono_literals;

constexpr auto IDLE_WINDOW = 10s;
constexpr std::size_t EXTRA_LAUNCHES = 5;
constexpr TerminalPlan TERMINAL_PLAN_SIZES{IDLE_WINDOW, 300, {}, 40, 40};
constexpr std::size_t WINDOW_QUEUE_ROUNDS = 150;
// The readers' read time-out, and one thread per unit.
constexpr int FLOOR_THREADS = 4;
constexpr auto FLOOR_TIMEOUT = 4ms;

double to_mb(long kb) {
    return static_cast<double>(kb) * 1024.0 / 1e6;  // VmHWM's "kB" are KiB
}

std::string latencies(const Summary& s) {
    return fmt::format("{:.3f} / {:.3f} / {:.3f} ms (n={})", s.p50, s.p99, s.max, s.count);
}

std::vector<Row> rows_for(const TerminalFigures& terminal, const WindowFigures& window, double floor_percent,
                          const std::vector<double>& startups) {
    std::vector<Row> rows;
    const Summary press = summarise(terminal.lockout.press_to_status_ms);
    rows.push_back({"press → status line on the terminal, p50 / p99 / max", latencies(press), "p99 < 0.5 ms",
                    press.count > 0 && press.p99 < 0.5});

    const Summary handled = summarise(window.press_to_status_ms);
    rows.push_back({"press → handled in the window console, p50 / p99 / max", latencies(handled), "p99 < 2 ms",
                    handled.count > 0 && handled.p99 < 2.0});

    const Summary lamp = summarise(terminal.lockout.change_to_lamp_ms);
    rows.push_back({"state change → lamp report written, p50 / p99 / max",
                    latencies(lamp) + (terminal.lockout.missing_lamps
                                           ? fmt::format(", {} missing", terminal.lockout.missing_lamps)
                                           : ""),
                    "p99 < 5 ms", lamp.count > 0 && lamp.p99 < 5.0 && terminal.lockout.missing_lamps == 0});

    const ChimeLatencies& chime = terminal.chime;
    rows.push_back({"mixer output buffer",
                    fmt::format("{} samples = {:.2f} ms at 44,100 Hz", chime.buffer_samples,
                                static_cast<double>(chime.buffer_samples) * 1000.0 / 44100.0),
                    "≤ 512 samples", chime.buffer_samples > 0 && chime.buffer_samples <= 512});
    const Summary chime_delay = summarise(chime.handled_to_chime_ms);
    rows.push_back({"handled press → chime's first sample in the disk output, p50 / p99 / max",
                    latencies(chime_delay) + fmt::format(" ± {:.2f} ms, {} chimes found", chime.error_bound_ms,
                                                         chime.chimes_found),
                    "p99 < 15 ms", chime_delay.count > 0 && chime_delay.p99 + chime.error_bound_ms < 15.0});

    rows.push_back({"idle CPU, 10 s, no unit: terminal console", fmt::format("{:.3f} %", terminal.idle.percent),
                    "< 0.2 %", terminal.idle.percent < 0.2});
    rows.push_back({"idle CPU, 10 s, no unit: window console (Xvfb excluded)",
                    fmt::format("{:.3f} %", window.idle.percent), "< 1 %", window.idle.percent < 1.0});
    const double ratio = floor_percent > 0 ? terminal.idle_four_units.percent / floor_percent : 0.0;
    rows.push_back({"idle CPU, 10 s, 4 units: terminal console",
                    fmt::format("{:.3f} % = {:.2f} × floor ({:.3f} %: 4 threads polling, 4 ms)",
                                terminal.idle_four_units.percent, ratio, floor_percent),
                    "≤ 1.25 × floor", floor_percent > 0 && ratio <= 1.25});

    rows.push_back({"peak RSS (VmHWM): terminal console", fmt::format("{:.1f} MB", to_mb(terminal.peak_rss_kb)),
                    "< 15 MB", terminal.peak_rss_kb > 0 && to_mb(terminal.peak_rss_kb) < 15.0});
    rows.push_back({"peak RSS (VmHWM): window console", fmt::format("{:.1f} MB", to_mb(window.peak_rss_kb)),
                    "< 80 MB", window.peak_rss_kb > 0 && to_mb(window.peak_rss_kb) < 80.0});

    const Summary start = summarise(startups);
    rows.push_back({"start → last banner line, p50 / max",
                    fmt::format("{:.1f} / {:.1f} ms (n={})", start.p50, start.max, start.count), "< 150 ms",
                    start.count > 0 && start.max < 150.0});

    const auto ordered = smallest_ordered_gap(terminal.ordering);
    rows.push_back({"ordering: smallest gap between presses on two units always delivered in order",
                    ordered ? fmt::format("{:.2f} ms", std::chrono::duration<double, std::milli>(*ordered).count())
                            : std::string("none of the gaps tried"),
                    "≤ 1 ms", ordered && *ordered <= 1ms});
    return rows;
}

void print_ordering(std::ostream& out, const std::vector<OrderingResult>& results) {
    out << "\nOrdering pairs (gap asked for; gap between the two reports' recorded availability):\n";
    for (const OrderingResult& r : results) {
        out << fmt::format("  {:.2f} ms: {}/{} in order, actual gap min {:.3f} ms, median {:.3f} ms\n",
                           std::chrono::duration<double, std::milli>(r.gap).count(), r.in_order, r.pairs,
                           r.smallest_actual_ms, r.median_actual_ms);
    }
}

void print_idle(std::ostream& out, const std::string& run, const CpuShare& share) {
    out << fmt::format("  {}: {:.3f} %", run, share.percent);
    for (const auto& [name, percent] : share.by_thread_name) out << fmt::format(", {} {:.3f} %", name, percent);
    out << '\n';
}

// Other programs on the machine (a test suite, a build) move every figure.
std::string load_average() {
    std::ifstream in("/proc/loadavg");
    std::string one_minute;
    in >> one_minute;
    return one_minute;
}

int run() {
    std::mt19937 random(20260617);
    const Workspace workspace;
    const std::string load_before = load_average();

    std::cout << "Measuring the floor: 4 threads polling with a 4 ms time-out for 10 s..." << std::endl;
    const double floor_percent =
        100.0 * std::chrono::duration<double>(poll_floor_cpu(FLOOR_THREADS, FLOOR_TIMEOUT, IDLE_WINDOW)).count() /
        std::chrono::duration<double>(IDLE_WINDOW).count();

    std::cout << "Terminal console: start-up, idle, lockout rounds, ordering pairs, chimes..." << std::endl;
    TerminalPlan terminal_plan = TERMINAL_PLAN_SIZES;
    terminal_plan.ordering_gaps = {250us, 500us, 1000us, 2000us};
    const TerminalFigures terminal = run_terminal(workspace, terminal_plan, random);

    std::cout << "Start-up: " << EXTRA_LAUNCHES << " more launches..." << std::endl;
    std::vector<double> startups = startup_runs(workspace, EXTRA_LAUNCHES);
    startups.push_back(terminal.startup_ms);

    std::cout << "Window console on a private Xvfb display: idle, queue rounds..." << std::endl;
    const WindowFigures window = run_window(workspace, {IDLE_WINDOW, WINDOW_QUEUE_ROUNDS}, random);

    std::cout << '\n';
    print_table(std::cout, rows_for(terminal, window, floor_percent, startups));
    print_ordering(std::cout, terminal.ordering);
    std::cout << "\nIdle CPU by thread name (percent of one core):\n";
    print_idle(std::cout, "terminal, no unit", terminal.idle);
    print_idle(std::cout, "terminal, 4 units", terminal.idle_four_units);
    print_idle(std::cout, "window, no unit", window.idle);
    std::cout << "\nMachine load average (1 min): " << load_before << " before, " << load_average() << " after.\n";
    return 0;
}

}  // namespace

}  // namespace tallix::bench

int main() {
    try {
        return tallix::bench::run();
    } catch (const std::exception& error) {
        std::cerr << "bench failed: " << error.what() << '\n';
        return 1;
    }
}
