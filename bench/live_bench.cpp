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
constexpr std::size_t LOCKOUT_ROUNDS = 300;
constexpr std::size_t PAIRS_PER_GAP = 40;
constexpr std::size_t CHIME_ROUNDS = 40;
constexpr std::size_t WINDOW_QUEUE_ROUNDS = 150;
// The readers' read time-out, and one thread per unit.
constexpr int FLOOR_THREADS = 4;
constexpr auto FLOOR_TIMEOUT = 4ms;

const std::vector<std::chrono::microseconds> ORDERING_GAPS{250us, 500us, 1000us, 2000us};

double to_mb(long kb) {
    return static_cast<double>(kb) * 1024.0 / 1e6;  // VmHWM's "kB" are KiB
}

double to_ms(std::chrono::microseconds gap) {
    return std::chrono::duration<double, std::milli>(gap).count();
}

std::string latencies(const Summary& s) {
    return fmt::format("{:.3f} / {:.3f} / {:.3f} ms (n={})", s.p50, s.p99, s.max, s.count);
}

std::string idle(const CpuShare& share, bool output_closed) {
    return fmt::format("{:.3f} %{}", share.percent, output_closed ? "" : " (audio output still open)");
}

struct Figures {
    TerminalFigures terminal;
    WindowFigures window;
    double floor_percent = 0.0;
    std::vector<double> startups;
    std::vector<GapVerdict> ordering;
};

void add_latency_rows(const Figures& f, std::vector<Row>& rows) {
    const Summary press = summarise(f.terminal.lockout.press_to_status_ms);
    rows.push_back({"press → status line on the terminal, p50 / p99 / max", latencies(press), "p99 < 0.5 ms",
                    press.count > 0 && press.p99 < 0.5});

    const Summary handled = summarise(f.window.press_to_status_ms);
    rows.push_back({"press → handled in the window console, p50 / p99 / max", latencies(handled), "p99 < 2 ms",
                    handled.count > 0 && handled.p99 < 2.0});

    const LockoutLatencies& lockout = f.terminal.lockout;
    std::vector<double> changes = lockout.press_to_lamp_ms;
    changes.insert(changes.end(), lockout.reset_to_lamp_ms.begin(), lockout.reset_to_lamp_ms.end());
    const Summary lamp = summarise(changes);
    rows.push_back({"state change → lamp report written, p50 / p99 / max",
                    latencies(lamp) + (lockout.missing_lamps ? fmt::format(", {} missing", lockout.missing_lamps) : ""),
                    "p99 < 5 ms", lamp.count > 0 && lamp.p99 < 5.0 && lockout.missing_lamps == 0});

    const ChimeLatencies& chime = f.terminal.chime;
    rows.push_back({"mixer output buffer",
                    fmt::format("{} samples = {:.2f} ms at 44,100 Hz", chime.buffer_samples,
                                static_cast<double>(chime.buffer_samples) * 1000.0 / 44100.0),
                    "≤ 512 samples", chime.buffer_samples > 0 && chime.buffer_samples <= 512});
    const Summary chime_delay = summarise(chime.handled_to_chime_ms);
    rows.push_back({"handled press → chime's first sample in the disk output, p50 / p99 / max",
                    latencies(chime_delay) + fmt::format(", ± {:.2f} ms, {} chimes found", chime.error_bound_ms,
                                                         chime.chimes_found),
                    "p99 < 15 ms", chime_delay.count > 0 && chime_delay.p99 + chime.error_bound_ms < 15.0});
}

void add_resource_rows(const Figures& f, std::vector<Row>& rows) {
    rows.push_back({"idle CPU, 10 s, no unit: terminal console", idle(f.terminal.idle, f.terminal.output_closed_before_idle),
                    "< 0.2 %", f.terminal.idle.percent < 0.2});
    rows.push_back({"idle CPU, 10 s, no unit: window console (Xvfb excluded)",
                    idle(f.window.idle, f.window.output_closed_before_idle), "< 1 %", f.window.idle.percent < 1.0});
    const double ratio = f.floor_percent > 0 ? f.terminal.idle_four_units.percent / f.floor_percent : 0.0;
    rows.push_back({"idle CPU, 10 s, 4 units: terminal console",
                    fmt::format("{:.3f} % = {:.2f} × floor ({:.3f} %: 4 threads polling, 4 ms)",
                                f.terminal.idle_four_units.percent, ratio, f.floor_percent),
                    "≤ 1.25 × floor", f.floor_percent > 0 && ratio <= 1.25});

    rows.push_back({"peak RSS (VmHWM): terminal console", fmt::format("{:.1f} MB", to_mb(f.terminal.peak_rss_kb)),
                    "< 15 MB", f.terminal.peak_rss_kb > 0 && to_mb(f.terminal.peak_rss_kb) < 15.0});
    rows.push_back({"peak RSS (VmHWM): window console", fmt::format("{:.1f} MB", to_mb(f.window.peak_rss_kb)),
                    "< 80 MB", f.window.peak_rss_kb > 0 && to_mb(f.window.peak_rss_kb) < 80.0});

    const Summary start = summarise(f.startups);
    rows.push_back({"start → last banner line, p50 / max",
                    fmt::format("{:.1f} / {:.1f} ms (n={})", start.p50, start.max, start.count), "< 150 ms",
                    start.count > 0 && start.max < 150.0});

    const auto ordered = smallest_ordered_gap(f.ordering);
    rows.push_back({"ordering: smallest gap between presses on two units always delivered in order",
                    ordered ? fmt::format("{:.2f} ms", *ordered) : std::string("none of the gaps tried"), "≤ 1 ms",
                    ordered && *ordered <= 1.0});
}

// Other programs on the machine (a test suite, a build) move every figure.
std::string load_average() {
    std::ifstream in("/proc/loadavg");
    std::string one_minute;
    in >> one_minute;
    return one_minute;
}

void print_details(std::ostream& out, const Figures& f, const std::string& load_before) {
    out << "\nOrdering: pairs whose reports were at least this far apart (recorded availability):\n";
    for (const GapVerdict& v : f.ordering) {
        out << fmt::format("  ≥ {:.2f} ms: {}/{} in order\n", v.gap_ms, v.in_order, v.pairs);
    }
    out << "\nLamp report written, p50 / p99 / max: after a press " << latencies(summarise(f.terminal.lockout.press_to_lamp_ms))
        << "; after Space " << latencies(summarise(f.terminal.lockout.reset_to_lamp_ms)) << "\n";
    out << "\nIdle CPU by thread name (percent of one core):\n";
    auto print_idle = [&](const std::string& run, const CpuShare& share) {
        out << fmt::format("  {}: {:.3f} %", run, share.percent);
        for (const auto& [name, percent] : share.by_thread_name) out << fmt::format(", {} {:.3f} %", name, percent);
        out << '\n';
    };
    print_idle("terminal, no unit", f.terminal.idle);
    print_idle("terminal, 4 units", f.terminal.idle_four_units);
    print_idle("window, no unit", f.window.idle);

    out << "\nMachine load average (1 min): " << load_before << " before, " << load_average() << " after.\n";
}

int run() {
    std::mt19937 random(20260617);
    const Workspace workspace;
    const std::string load_before = load_average();
    Figures f;

    std::cout << "Floor: 4 threads polling with a 4 ms time-out, 10 s..." << std::endl;
    f.floor_percent = 100.0 * std::chrono::duration<double>(poll_floor_cpu(FLOOR_THREADS, FLOOR_TIMEOUT, IDLE_WINDOW)) /
                      std::chrono::duration<double>(IDLE_WINDOW);

    std::cout << "Terminal console: start-up, idle once its audio output closes (about 30 s), lockout rounds, "
                 "ordering pairs, chimes..."
              << std::endl;
    f.terminal = run_terminal(workspace,
                              {IDLE_WINDOW, LOCKOUT_ROUNDS, ORDERING_GAPS, PAIRS_PER_GAP, CHIME_ROUNDS}, random);
    std::vector<double> gaps_ms;
    for (auto gap : ORDERING_GAPS) gaps_ms.push_back(to_ms(gap));
    f.ordering = judge_gaps(f.terminal.ordering, gaps_ms);

    std::cout << "Start-up: " << EXTRA_LAUNCHES << " more launches..." << std::endl;
    f.startups = startup_runs(workspace, EXTRA_LAUNCHES);
    f.startups.push_back(f.terminal.startup_ms);

    std::cout << "Window console on a private Xvfb display: idle once its audio output closes, queue rounds..."
              << std::endl;
    f.window = run_window(workspace, {IDLE_WINDOW, WINDOW_QUEUE_ROUNDS}, random);

    std::vector<Row> rows;
    add_latency_rows(f, rows);
    add_resource_rows(f, rows);
    std::cout << '\n';
    print_table(std::cout, rows);
    print_details(std::cout, f, load_before);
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
