// Four Buzz! receivers and four arcade encoders (64 players) pressed in Check
// mode ten times faster than the hardware reports (every 8-10 ms): one report
// per unit every millisecond, all units at once, each report a new press.
//
// Presses per run: TALLIX_STRESS_PRESSES, 100,000 by default; the sanitizer
// trees set 50,000 in CMakeLists.txt because the program runs 3-10 times
// slower there and falls behind the injection when other tests share the
// cores.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <atomic>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <thread>

#include "support/build_paths.hpp"
#include "sim_hid/sim_hid_client.hpp"
#include "support/program_env.hpp"
#include "support/pty_program.hpp"
#include "reliability/rss_measure.hpp"
#include "support/proc_reader.hpp"
#include "sim_hid/input_reports.hpp"

namespace tallix {
namespace {

using namespace std::chrono_literals;
using testing::PtyProgram;

constexpr auto WAIT = 20s;
// Only stops a run that hangs: 100,000 presses take about 13 s of injection.
constexpr auto RUN_DEADLINE = 240s;
constexpr auto REPORT_SPACING = 1ms;
constexpr std::size_t BUZZ_UNITS = 4;
constexpr std::size_t ARCADE_UNITS = 4;
constexpr std::size_t UNITS = BUZZ_UNITS + ARCADE_UNITS;
constexpr std::size_t BUZZ_PLAYERS = 4;
constexpr std::size_t ARCADE_PLAYERS = 12;
constexpr std::string_view CHECK_LINE = "    Buzzer check — PLAYER ";

// The simulated layer runs inside the program and keeps a copy of every
// report it delivers: a 32-byte entry in the unit's list (which may just have
// doubled) and a 32-byte heap block for the bytes, at most 128 bytes a report
// (about 64 measured). That memory is the test's, not the program's. Beyond
// it the program may grow by a fixed allowance (allocator arenas settling),
// never by an amount that scales with the presses: a leak of a hundred bytes
// a press would show as several megabytes over the second half of the run.
constexpr std::size_t RECORD_BYTES_PER_REPORT = 128;
constexpr std::size_t FIXED_ALLOWANCE_KIB = 1024;

std::size_t press_count() {
    const char* text = std::getenv("TALLIX_STRESS_PRESSES");
    std::size_t count = 100'000;
    if (text) std::from_chars(text, text + std::strlen(text), count);
    return count;
}

// One unit's part: which button each of its reports holds. Each report holds
// a single button, never the one before, so every report is a press edge.
struct Lane {
    simhid::UnitId unit = 0;
    bool buzz = true;
    std::size_t first_player = 1;
    std::vector<std::size_t> buttons;

    std::size_t player_count() const { return buzz ? BUZZ_PLAYERS : ARCADE_PLAYERS; }
    std::vector<std::uint8_t> report(std::size_t button) const {
        return buzz ? simhid::buzz_report(simhid::buzz_red(button))
                    : simhid::arcade_report(simhid::arcade_button(button));
    }
    std::vector<std::uint64_t> expected_players() const {
        std::vector<std::uint64_t> players;
        for (std::size_t button : buttons) players.push_back(first_player + button);
        return players;
    }
};

std::vector<Lane> make_lanes(std::size_t presses) {
    std::vector<Lane> lanes(UNITS);
    std::mt19937 random(20240611);
    std::size_t first_player = 1;
    for (std::size_t i = 0; i < UNITS; ++i) {
        Lane& lane = lanes[i];
        lane.unit = i + 1;  // units listed at start get ids 1, 2, ... in order
        lane.buzz = i < BUZZ_UNITS;
        lane.first_player = first_player;
        first_player += lane.player_count();
        const std::size_t count = presses / UNITS + (i < presses % UNITS ? 1 : 0);
        std::size_t button = random() % lane.player_count();
        for (std::size_t k = 0; k < count; ++k) {
            lane.buttons.push_back(button);
            button = (button + 1 + random() % (lane.player_count() - 1)) % lane.player_count();
        }
    }
    return lanes;
}

std::string unit_list() {
    std::string units;
    for (std::size_t i = 0; i < UNITS; ++i) {
        if (!units.empty()) units += ',';
        units += (i < BUZZ_UNITS ? "buzz:/dev/hidraw" : "arcade:/dev/hidraw") + std::to_string(i);
    }
    return units;
}

// Sends the lane's reports on a connection of its own, one per spacing from
// `start`; counts reports that reached no open handle.
void inject(const std::string& socket, const Lane& lane, std::chrono::steady_clock::time_point start,
            std::atomic<std::size_t>& lost) {
    auto hid = simhid::Client::connect(socket);
    auto next = start;
    for (std::size_t button : lane.buttons) {
        std::this_thread::sleep_until(next);
        next += REPORT_SPACING;
        if (hid.send_report(lane.unit, lane.report(button)) != 1) ++lost;
    }
}

std::optional<std::uint64_t> checked_player(std::string_view line) {
    if (!line.starts_with(CHECK_LINE)) return std::nullopt;
    line.remove_prefix(CHECK_LINE.size());
    std::uint64_t player = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), player);
    if (error != std::errc{} || end != line.data() + line.size()) return std::nullopt;
    return player;
}

std::optional<std::size_t> lane_of(const std::vector<Lane>& lanes, std::uint64_t player) {
    for (std::size_t i = 0; i < lanes.size(); ++i) {
        if (player >= lanes[i].first_player && player < lanes[i].first_player + lanes[i].player_count()) return i;
    }
    return std::nullopt;
}

TEST(PressStress, EveryPressOfSixtyFourPlayersIsReportedOnceInOrderWithFlatMemory) {
    const std::size_t presses = press_count();
    const auto lanes = make_lanes(presses);
    const std::string socket = testing::control_socket_path();
    PtyProgram cli({testing::tallix_binary(), "--cli"}, testing::program_env(socket, unit_list()));
    auto hid = simhid::Client::connect(socket);

    for (const Lane& lane : lanes) {
        const std::string label = lane.buzz ? "Buzz unit" : "Arcade encoder";
        const std::string line = fmt::format("[+] {} connected — players {}-{} ready.", label, lane.first_player,
                                             lane.first_player + lane.player_count() - 1);
        ASSERT_TRUE(cli.skip_to(line, WAIT)) << line;
    }
    // No report before the greeting is over: the reader is listening then.
    for (const Lane& lane : lanes) ASSERT_TRUE(hid.wait_for_lamp_writes(lane.unit, 2, WAIT));
    // Check mode; announcing off, because every spoken number starts a
    // process, which cannot keep up with eight presses a millisecond.
    cli.type("mma");
    ASSERT_TRUE(cli.skip_to("Mode: CHECK (press buttons to hear their number) — READY.", WAIT));
    ASSERT_TRUE(cli.skip_to("Announce player number: OFF", WAIT));

    std::atomic<std::size_t> lost{0};
    std::vector<std::thread> injectors;
    const auto start = std::chrono::steady_clock::now() + 50ms;
    for (const Lane& lane : lanes) injectors.emplace_back(inject, socket, std::cref(lane), start, std::ref(lost));

    std::vector<std::vector<std::uint64_t>> seen(UNITS);
    std::vector<std::string> stray;
    std::size_t reported = 0;
    std::optional<testing::ProcessUsage> midway;
    const bool all_reported = cli.read_lines(
        [&](std::string_view line) {
            const auto player = checked_player(line);
            const auto lane = player ? lane_of(lanes, *player) : std::nullopt;
            if (!lane) {
                stray.emplace_back(line);
                return false;
            }
            seen[*lane].push_back(*player);
            if (++reported == presses / 2) midway = testing::usage_of(cli.pid());
            return reported == presses;
        },
        RUN_DEADLINE);
    for (auto& injector : injectors) injector.join();
    ASSERT_TRUE(all_reported) << reported << " of " << presses << " presses reported";
    EXPECT_EQ(lost.load(), 0u);

    // Nothing more follows the last press: the next line is the one typed now.
    cli.type("a");
    std::string next_line;
    ASSERT_TRUE(cli.read_lines([&](std::string_view line) { next_line = line; return true; }, WAIT));
    EXPECT_EQ(next_line, "Announce player number: ON");
    EXPECT_EQ(stray, std::vector<std::string>{});

    for (std::size_t i = 0; i < UNITS; ++i) {
        EXPECT_EQ(seen[i], lanes[i].expected_players()) << "unit " << lanes[i].unit;
    }

    ASSERT_TRUE(midway);
    const auto after = testing::usage_of(cli.pid());
    const std::size_t records_kib = (presses - presses / 2) * RECORD_BYTES_PER_REPORT / 1024;
    RecordProperty("rss_midway_kib", std::to_string(midway->resident_kib));
    RecordProperty("rss_after_kib", std::to_string(after.resident_kib));
    if (testing::RSS_TELLS_LEAKS) {
        EXPECT_LE(after.resident_kib, midway->resident_kib + records_kib + FIXED_ALLOWANCE_KIB)
            << "midway " << midway->resident_kib << " KiB, after " << after.resident_kib << " KiB";
    }
    EXPECT_EQ(after.threads, midway->threads);

    cli.type("q");
    EXPECT_EQ(cli.wait_exit(WAIT), 0);
}

}  // namespace
}  // namespace tallix
