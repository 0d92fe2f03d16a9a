#include "queue_rounds.hpp"

#include <stdexcept>
#include <thread>

#include "buzz_units.hpp"

namespace tallix::bench {

namespace {

constexpr auto PATIENCE = std::chrono::seconds(10);
constexpr const char* JOINED = "is up!";
constexpr const char* WITHDREW = "withdrew their buzz.";

}  // namespace

std::vector<double> run_queue_rounds(TallixProcess& tallix, const std::vector<simhid::UnitId>& units,
                                     std::size_t rounds, std::mt19937& random) {
    PtyProgram& terminal = tallix.terminal();
    simhid::Client& hid = tallix.hid();
    const std::size_t joined_before = terminal.count(JOINED);
    const std::size_t withdrew_before = terminal.count(WITHDREW);
    std::vector<std::size_t> presses_before;
    for (simhid::UnitId unit : units) presses_before.push_back(press_times(hid, unit).size());
    // Not a multiple of the window's 40 ms frame or the readers' 4 ms reads.
    std::uniform_int_distribution<int> pause_us(3000, 12000);

    std::vector<Clock::time_point> lines;
    for (std::size_t round = 0; round < rounds; ++round) {
        const std::size_t slot = round % units.size();
        const std::size_t handset = (round / units.size()) % 4;
        std::this_thread::sleep_for(std::chrono::microseconds(pause_us(random)));
        press_red(hid, units[slot], handset);
        const auto joined = terminal.wait_line(JOINED, joined_before + round + 1, PATIENCE);
        if (!joined) throw std::runtime_error("no queue line");
        release_all(hid, units[slot]);
        std::this_thread::sleep_for(std::chrono::microseconds(pause_us(random)));
        press_coloured(hid, units[slot], handset);
        const auto withdrew = terminal.wait_line(WITHDREW, withdrew_before + round + 1, PATIENCE);
        if (!withdrew) throw std::runtime_error("no withdrawal line");
        release_all(hid, units[slot]);
        lines.push_back(*joined);
        lines.push_back(*withdrew);
    }

    std::vector<std::vector<Clock::time_point>> pressed;
    for (simhid::UnitId unit : units) pressed.push_back(press_times(hid, unit));
    std::vector<std::size_t> taken = presses_before;
    std::vector<double> latencies;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t slot = (i / 2) % units.size();
        const auto press = pressed[slot].at(taken[slot]++);
        latencies.push_back(std::chrono::duration<double, std::milli>(lines[i] - press).count());
    }
    return latencies;
}

}  // namespace tallix::bench
