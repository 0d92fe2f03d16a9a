#include "ordering_rounds.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <thread>

#include "buzz_units.hpp"

namespace tallix::bench {

namespace {

constexpr auto PATIENCE = std::chrono::seconds(10);
constexpr const char* CHECK_LINE = "Buzzer check — PLAYER ";

struct Pair {
    std::size_t gap_index;
    std::size_t first_slot;
    std::size_t second_slot;
    std::size_t handset;
};

// Sleeping cannot hit a quarter of a millisecond; spinning can.
void spin_until(Clock::time_point when) {
    while (Clock::now() < when) {
    }
}

std::uint64_t player_in(const std::string& line) {
    return std::stoull(line.substr(line.find(CHECK_LINE) + std::string(CHECK_LINE).size()));
}

}  // namespace

std::vector<OrderedPair> run_ordering_rounds(TallixProcess& tallix, const std::vector<simhid::UnitId>& units,
                                             const std::vector<std::chrono::microseconds>& gaps, std::size_t pairs,
                                             std::mt19937& random) {
    PtyProgram& terminal = tallix.terminal();
    simhid::Client& hid = tallix.hid();
    std::vector<Pair> plan;
    for (std::size_t gap = 0; gap < gaps.size(); ++gap) {
        for (std::size_t i = 0; i < pairs; ++i) {
            const std::size_t first = i % units.size();
            // Every other unit in turn, never the first one itself.
            const std::size_t second = (first + 1 + (i / units.size()) % (units.size() - 1)) % units.size();
            plan.push_back({gap, first, second, (i / 2) % 4});
        }
    }
    std::shuffle(plan.begin(), plan.end(), random);

    std::vector<std::size_t> presses_before;
    for (simhid::UnitId unit : units) presses_before.push_back(press_times(hid, unit).size());
    const std::size_t lines_before = terminal.count(CHECK_LINE);
    std::uniform_int_distribution<int> pause_us(5000, 15000);

    for (std::size_t i = 0; i < plan.size(); ++i) {
        const Pair& pair = plan[i];
        const auto start = Clock::now();
        press_red(hid, units[pair.first_slot], pair.handset);
        spin_until(start + gaps[pair.gap_index]);
        press_red(hid, units[pair.second_slot], pair.handset);
        if (!terminal.wait_line(CHECK_LINE, lines_before + 2 * i + 2, PATIENCE)) {
            throw std::runtime_error("a check line did not come");
        }
        release_all(hid, units[pair.first_slot]);
        release_all(hid, units[pair.second_slot]);
        std::this_thread::sleep_for(std::chrono::microseconds(pause_us(random)));
    }

    std::vector<std::string> check_lines;
    for (const std::string& line : terminal.lines()) {
        if (line.find(CHECK_LINE) != std::string::npos) check_lines.push_back(line);
    }
    std::vector<std::vector<Clock::time_point>> presses;
    for (simhid::UnitId unit : units) presses.push_back(press_times(hid, unit));
    std::vector<std::size_t> taken = presses_before;

    std::vector<OrderedPair> results;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const Pair& pair = plan[i];
        const auto first_time = presses[pair.first_slot].at(taken[pair.first_slot]++);
        const auto second_time = presses[pair.second_slot].at(taken[pair.second_slot]++);
        results.push_back({std::chrono::duration<double, std::milli>(gaps[pair.gap_index]).count(),
                           std::chrono::duration<double, std::milli>(second_time - first_time).count(),
                           player_in(check_lines.at(lines_before + 2 * i)) == player_of(pair.first_slot, pair.handset)});
    }
    return results;
}

std::vector<GapVerdict> judge_gaps(const std::vector<OrderedPair>& pairs, const std::vector<double>& gaps_ms) {
    std::vector<GapVerdict> verdicts;
    for (double gap : gaps_ms) {
        GapVerdict verdict{gap, 0, 0};
        for (const OrderedPair& pair : pairs) {
            if (pair.actual_ms < gap) continue;
            ++verdict.pairs;
            verdict.in_order += pair.in_order;
        }
        verdicts.push_back(verdict);
    }
    return verdicts;
}

std::optional<double> smallest_ordered_gap(const std::vector<GapVerdict>& verdicts) {
    std::optional<double> smallest;
    for (const GapVerdict& verdict : verdicts) {
        if (verdict.pairs == 0 || verdict.in_order != verdict.pairs) continue;
        if (!smallest || verdict.gap_ms < *smallest) smallest = verdict.gap_ms;
    }
    return smallest;
}

}  // namespace tallix::bench
