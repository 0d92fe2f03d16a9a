#include "lockout_rounds.hpp"

#include <algorithm>
#include <stdexcept>
#include <thread>

#include "buzz_units.hpp"

namespace tallix::bench {

namespace {

constexpr auto PATIENCE = std::chrono::seconds(10);
constexpr const char* BUZZED = "buzzed in!";
constexpr const char* READY = "READY — waiting for a buzz...";

double ms_between(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Longer than one read time-out and not a multiple of it, so that presses
// fall anywhere within the readers' and the console's waits.
void pause_a_little(std::mt19937& random) {
    std::uniform_int_distribution<int> microseconds(3000, 12000);
    std::this_thread::sleep_for(std::chrono::microseconds(microseconds(random)));
}

struct Round {
    std::size_t slot;
    Clock::time_point reset_typed;
};

// The first lamp write on the unit at or after `from` that shows `lit`: an
// earlier change's write may still come after `from`.
void add_lamp_latency(const std::vector<simhid::TimedReport>& writes, Clock::time_point from, bool lit,
                      std::vector<double>& latencies, LockoutLatencies& out) {
    const auto next = std::find_if(writes.begin(), writes.end(), [&](const auto& write) {
        const bool shows_lit = std::any_of(write.bytes.begin(), write.bytes.end(), [](auto byte) { return byte != 0; });
        return write.time >= from && shows_lit == lit;
    });
    if (next == writes.end()) {
        ++out.missing_lamps;
        return;
    }
    latencies.push_back(ms_between(from, next->time));
}

}  // namespace

LockoutLatencies run_lockout_rounds(TallixProcess& tallix, const std::vector<simhid::UnitId>& units,
                                    std::size_t rounds, std::mt19937& random,
                                    std::optional<std::chrono::milliseconds> spacing) {
    PtyProgram& terminal = tallix.terminal();
    simhid::Client& hid = tallix.hid();
    const std::size_t buzzed_before = terminal.count(BUZZED);
    const std::size_t ready_before = terminal.count(READY);
    std::vector<std::size_t> presses_before;
    for (simhid::UnitId unit : units) presses_before.push_back(press_times(hid, unit).size());

    std::vector<std::size_t> lamp_writes;
    for (simhid::UnitId unit : units) lamp_writes.push_back(hid.lamp_writes(unit).size());
    // Each change lights or darkens the winner's unit only. Waiting for its
    // lamp write before the next report keeps that report from waking the
    // reader early: a real press lasts far longer than a read time-out.
    auto wait_for_lamps = [&](std::size_t slot) {
        if (!hid.wait_for_lamp_writes(units[slot], ++lamp_writes[slot], PATIENCE)) {
            throw std::runtime_error("no lamp write");
        }
    };

    std::vector<Round> played;
    auto next_round = Clock::now();
    for (std::size_t round = 0; round < rounds; ++round) {
        const std::size_t slot = round % units.size();
        if (spacing) {
            std::this_thread::sleep_until(next_round);
            next_round = std::max(next_round + *spacing, Clock::now());
        } else {
            pause_a_little(random);
        }
        press_red(hid, units[slot], (round / units.size()) % 4);
        if (!terminal.wait_line(BUZZED, buzzed_before + round + 1, PATIENCE)) throw std::runtime_error("no buzz line");
        wait_for_lamps(slot);
        release_all(hid, units[slot]);
        if (!spacing) pause_a_little(random);
        const auto typed = terminal.type(" ");
        if (!terminal.wait_line(READY, ready_before + round + 1, PATIENCE)) throw std::runtime_error("no reset line");
        wait_for_lamps(slot);
        played.push_back({slot, typed});
    }

    LockoutLatencies out;
    std::vector<std::vector<Clock::time_point>> presses;
    std::vector<std::vector<simhid::TimedReport>> writes;
    for (simhid::UnitId unit : units) {
        presses.push_back(press_times(hid, unit));
        writes.push_back(hid.lamp_writes(unit));
    }
    std::vector<std::size_t> taken = presses_before;
    for (std::size_t round = 0; round < played.size(); ++round) {
        const std::size_t slot = played[round].slot;
        const Clock::time_point pressed = presses[slot].at(taken[slot]++);
        out.presses.push_back(pressed);
        out.press_to_status_ms.push_back(ms_between(pressed, *terminal.wait_line(BUZZED, buzzed_before + round + 1, {})));
        add_lamp_latency(writes[slot], pressed, true, out.press_to_lamp_ms, out);
        add_lamp_latency(writes[slot], played[round].reset_typed, false, out.reset_to_lamp_ms, out);
    }
    return out;
}

}  // namespace tallix::bench
