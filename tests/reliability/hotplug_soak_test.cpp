// Hot-plug soak: units of every kind plugged, greeted, pressed and unplugged
// over and over while the console runs in Check mode. Each round some units
// stay and the others leave, and units from a larger pool join, so returning
// units meet free slots in every arrangement. Afterwards the program holds no
// more threads, descriptors or memory than after the first round.
//
// Cycles per run (plug, greet, press, unplug of one unit): TALLIX_SOAK_CYCLES,
// 1,000 by default. The scanner looks for units every 1.5 s, so a round lasts
// about that long whatever the tree; about 48 units join per round.

#include <gtest/gtest.h>
#include <fmt/format.h>

#include <algorithm>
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
#include "reliability/slot_model.hpp"
#include "support/eventually.hpp"
#include "sim_hid/input_reports.hpp"

namespace tallix {
namespace {

using namespace std::chrono_literals;
using testing::PtyProgram;
using testing::ModelKind;
using testing::ProcessUsage;

// Generous: a phase normally ends within one scanner pass.
constexpr auto WAIT = 30s;
constexpr std::size_t SLOTS_PER_KIND = 32;
constexpr std::size_t LANES_PER_KIND = 48;
// Each unit stays for another round with this chance (in 4).
constexpr unsigned STAY_IN_FOUR = 1;
// The simulated layer runs inside the program and keeps a record of every
// unit ever plugged (its identity, greeting writes and reports): about 1 KiB
// a unit, which belongs to the test. On top of it the program may settle by
// a fixed allowance (allocator arenas of threads that come and go).
constexpr std::size_t RECORD_KIB_PER_CYCLE = 2;
constexpr std::size_t FIXED_ALLOWANCE_KIB = 1024;

std::size_t cycle_count() {
    const char* text = std::getenv("TALLIX_SOAK_CYCLES");
    std::size_t count = 1000;
    if (text) std::from_chars(text, text + std::strlen(text), count);
    return count;
}

// One physical unit of the pool: its kind and the node it always gets.
struct Lane {
    ModelKind kind;
    simhid::UnitDescription description;
    std::optional<simhid::UnitId> unit;  // while plugged
    std::size_t slot = 0;                // while plugged
};

std::vector<Lane> make_pool() {
    std::vector<Lane> pool;
    for (std::size_t i = 0; i < 2 * LANES_PER_KIND; ++i) {
        const std::string path = "/dev/hidraw" + std::to_string(i);
        if (i % 2 == 1) {
            pool.push_back({ModelKind::Arcade, simhid::arcade_unit(path), std::nullopt});
        } else {
            // Both Buzz! models are the same kind to the program.
            pool.push_back({ModelKind::Buzz, i % 4 == 0 ? simhid::buzz_unit(path) : simhid::wired_buzz_unit(path), std::nullopt});
        }
    }
    return pool;
}

class Soak {
public:
    Soak(PtyProgram& cli, simhid::Client& hid) : cli_(cli), hid_(hid), pool_(make_pool()) {}

    // Plugs the lanes, Buzz! receivers first and otherwise in this order,
    // checks that each gets the slot the rules give, waits for its greeting
    // and presses one of its buttons.
    void plug_greet_press(std::vector<std::size_t> lanes) {
        // A scanner pass finds units vendor by vendor, receivers first: so
        // plugged, they are found in plug order however the passes fall.
        std::stable_partition(lanes.begin(), lanes.end(),
                              [&](std::size_t i) { return pool_[i].kind == ModelKind::Buzz; });
        std::vector<std::string> expected;
        for (std::size_t i : lanes) {
            Lane& lane = pool_[i];
            lane.unit = hid_.plug(lane.description);
            lane.slot = model_.attach(lane.kind);
            expected.push_back(model_.attached_line(lane.slot));
        }
        // Found in plug order, so the lines come in that order too.
        EXPECT_EQ(next_lines(expected.size()), expected);

        std::vector<std::string> checked;
        for (std::size_t i : lanes) {
            Lane& lane = pool_[i];
            ASSERT_TRUE(hid_.wait_for_lamp_writes(*lane.unit, 2, WAIT)) << model_.attached_line(lane.slot);
            const testing::ModelSlot& slot = model_.slot(lane.slot);
            const std::size_t button = random_() % slot.players;
            const auto held = lane.kind == ModelKind::Buzz ? simhid::buzz_report(simhid::buzz_red(button))
                                                            : simhid::arcade_report(simhid::arcade_button(button));
            const auto released = lane.kind == ModelKind::Buzz ? simhid::buzz_report() : simhid::arcade_report();
            ASSERT_EQ(hid_.send_report(*lane.unit, held), 1u);
            ASSERT_EQ(hid_.send_report(*lane.unit, released), 1u);
            checked.push_back(fmt::format("    Buzzer check — PLAYER {}", slot.first_player + button));
        }
        // Each unit has a reader of its own: the units' lines may interleave.
        expect_same_lines(next_lines(checked.size()), checked);
        cycles_ += lanes.size();
    }

    void unplug(const std::vector<std::size_t>& lanes) {
        std::vector<std::string> expected;
        for (std::size_t i : lanes) {
            Lane& lane = pool_[i];
            hid_.unplug(*lane.unit);
            lane.unit.reset();
            expected.push_back(model_.detached_line(lane.slot));
            model_.detach(lane.slot);
        }
        expect_same_lines(next_lines(expected.size()), expected);
    }

    // The first round fills every slot.
    std::vector<std::size_t> first_round() {
        std::vector<std::size_t> buzz, arcade;
        for (std::size_t i = 0; i < pool_.size(); ++i) (pool_[i].kind == ModelKind::Buzz ? buzz : arcade).push_back(i);
        buzz.resize(SLOTS_PER_KIND);
        arcade.resize(SLOTS_PER_KIND);
        std::vector<std::size_t> lanes(buzz);
        lanes.insert(lanes.end(), arcade.begin(), arcade.end());
        std::shuffle(lanes.begin(), lanes.end(), random_);
        return lanes;
    }

    // Most plugged units leave; some stay.
    std::vector<std::size_t> leaving() {
        std::vector<std::size_t> lanes;
        for (std::size_t i = 0; i < pool_.size(); ++i) {
            if (pool_[i].unit && random_() % 4 >= STAY_IN_FOUR) lanes.push_back(i);
        }
        return lanes;
    }

    // Unplugged units of the pool join, in random order, up to the slots of
    // their kind and to `at_most` in all.
    std::vector<std::size_t> joining(std::size_t at_most) {
        std::vector<std::size_t> free_lanes;
        for (std::size_t i = 0; i < pool_.size(); ++i) {
            if (!pool_[i].unit) free_lanes.push_back(i);
        }
        std::shuffle(free_lanes.begin(), free_lanes.end(), random_);
        std::size_t room_buzz = SLOTS_PER_KIND - plugged(ModelKind::Buzz);
        std::size_t room_arcade = SLOTS_PER_KIND - plugged(ModelKind::Arcade);
        std::vector<std::size_t> lanes;
        for (std::size_t i : free_lanes) {
            std::size_t& room = pool_[i].kind == ModelKind::Buzz ? room_buzz : room_arcade;
            if (room == 0 || lanes.size() == at_most) continue;
            --room;
            lanes.push_back(i);
        }
        return lanes;
    }

    std::vector<std::size_t> plugged_lanes() const {
        std::vector<std::size_t> lanes;
        for (std::size_t i = 0; i < pool_.size(); ++i) {
            if (pool_[i].unit) lanes.push_back(i);
        }
        return lanes;
    }

    std::size_t cycles() const { return cycles_; }
    std::size_t slot_count() const { return model_.slot_count(); }

private:
    std::size_t plugged(ModelKind kind) const {
        return static_cast<std::size_t>(
            std::count_if(pool_.begin(), pool_.end(), [&](const Lane& lane) { return lane.unit && lane.kind == kind; }));
    }

    // The one line that says speech is unavailable comes at the speech
    // thread's pace, among the others: it is passed over.
    std::vector<std::string> next_lines(std::size_t count) {
        std::vector<std::string> lines;
        if (count == 0) return lines;
        cli_.read_lines(
            [&](std::string_view line) {
                if (line == testing::NO_SPEECH_LINE) return false;
                lines.emplace_back(line);
                return lines.size() == count;
            },
            WAIT);
        return lines;
    }

    static void expect_same_lines(std::vector<std::string> seen, std::vector<std::string> expected) {
        std::sort(seen.begin(), seen.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(seen, expected);
    }

    PtyProgram& cli_;
    simhid::Client& hid_;
    std::vector<Lane> pool_;
    testing::SlotModel model_;
    std::mt19937 random_{7};
    std::size_t cycles_ = 0;
};

// Readers end just after they report their unit gone: give them a moment.
ProcessUsage settled_usage(pid_t pid, std::size_t threads) {
    ProcessUsage usage;
    testing::eventually([&] {
        usage = testing::usage_of(pid);
        return usage.threads == threads;
    }, WAIT);
    return usage;
}

TEST(HotPlugSoak, UnitsComeAndGoWithoutLeaksAndKeepTheSlotRules) {
    const std::size_t cycles = cycle_count();
    const std::string socket = testing::control_socket_path();
    PtyProgram cli({testing::tallix_binary(), "--cli"}, testing::program_env(socket));
    auto hid = simhid::Client::connect(socket);
    cli.type("mm");
    ASSERT_TRUE(cli.skip_to("Mode: CHECK (press buttons to hear their number) — READY.", WAIT));
    const ProcessUsage idle = testing::usage_of(cli.pid());

    Soak soak(cli, hid);
    soak.plug_greet_press(soak.first_round());
    soak.unplug(soak.plugged_lanes());
    ASSERT_FALSE(HasFailure());
    const ProcessUsage first = settled_usage(cli.pid(), idle.threads);
    ASSERT_EQ(first.threads, idle.threads) << "a reader outlived its unit";

    while (soak.cycles() < cycles && !HasFailure()) {
        soak.unplug(soak.leaving());
        soak.plug_greet_press(soak.joining(cycles - soak.cycles()));
    }
    soak.unplug(soak.plugged_lanes());
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(soak.cycles(), cycles);
    EXPECT_EQ(soak.slot_count(), 2 * SLOTS_PER_KIND) << "a returning unit took a new slot";

    // Nothing more was printed: the next line is the one typed now. (A key
    // that changes no setting, so that no save holds a file open meanwhile.)
    cli.type("m");
    std::string next_line;
    ASSERT_TRUE(cli.read_lines([&](std::string_view line) { next_line = line; return true; }, WAIT));
    EXPECT_EQ(next_line, "Mode: LOCKOUT (first buzz wins) — READY.");

    const ProcessUsage last = settled_usage(cli.pid(), first.threads);
    RecordProperty("rss_first_kib", std::to_string(first.resident_kib));
    RecordProperty("rss_last_kib", std::to_string(last.resident_kib));
    EXPECT_EQ(last.threads, first.threads);
    EXPECT_EQ(last.descriptors, first.descriptors);
    if (testing::RSS_TELLS_LEAKS) {
        EXPECT_LE(last.resident_kib, first.resident_kib + cycles * RECORD_KIB_PER_CYCLE + FIXED_ALLOWANCE_KIB)
            << "after the first round " << first.resident_kib << " KiB, at the end " << last.resident_kib << " KiB";
    }

    cli.type("q");
    EXPECT_EQ(cli.wait_exit(WAIT), 0);
}

}  // namespace
}  // namespace tallix
