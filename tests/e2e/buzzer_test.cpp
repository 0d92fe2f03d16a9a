// Buzzers end to end: the shipped binary's terminal console with simulated
// units pressed, unplugged and replugged from the test.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "support/build_paths.hpp"
#include "sim_hid/sim_hid_client.hpp"
#include "support/eventually.hpp"
#include "support/program_env.hpp"
#include "sim_hid/input_reports.hpp"
#include "support/pty_program.hpp"

namespace tallix {
namespace {

using namespace std::chrono_literals;
using simhid::Bytes;
using testing::PtyProgram;

constexpr auto WAIT = 20s;

Bytes buzz_lamps(std::initializer_list<int> lit) {
    Bytes bytes(8, 0);
    for (int lamp : lit) bytes[static_cast<std::size_t>(1 + lamp)] = 0xFF;
    return bytes;
}

// A running console with simulated units and a stand-in speech command that
// records each of its calls as one line per argument list.
class Console {
public:
    explicit Console(const std::string& units, std::vector<std::string> args = {}) {
        dir_ = std::filesystem::temp_directory_path() / ("tallix-buzz-" + std::to_string(getpid()) + "-" +
                                                         std::to_string(counter_++));
        std::filesystem::create_directories(dir_);
        const auto say = dir_ / "say";
        std::ofstream(say) << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" >> \"" << (dir_ / "spoken").string()
                           << "\"\necho >> \"" << (dir_ / "spoken").string() << "\"\n";
        std::filesystem::permissions(say, std::filesystem::perms::owner_all);

        const std::string socket = (dir_ / "control.sock").string();
        std::vector<std::string> argv{testing::tallix_binary(), "--cli"};
        argv.insert(argv.end(), args.begin(), args.end());
        auto env = testing::program_env(socket, units, {"TALLIX_SIM_HID_WRITE_LOG=" + write_log()});
        for (auto& entry : env) {
            if (entry.rfind("PATH=", 0) == 0) entry = "PATH=" + dir_.string();
        }
        cli = std::make_unique<PtyProgram>(argv, env);
        hid = std::make_unique<simhid::Client>(simhid::Client::connect(socket));
        EXPECT_TRUE(cli->wait_for("READY — waiting for a buzz...", WAIT));
    }
    ~Console() {
        cli.reset();
        std::filesystem::remove_all(dir_);
    }

    bool expect_line(const std::string& line, std::size_t count = 1) {
        return cli->wait_for(line + "\r\n", WAIT, count);
    }

    // Presses and releases: a press is a report holding the button, the
    // release the next report without it. Each returns once the program has
    // taken both reports, so that a key typed next comes after the press.
    void press_buzz(simhid::UnitId unit, std::uint32_t held) {
        send_taken(unit, simhid::buzz_report(held));
        send_taken(unit, simhid::buzz_report());
    }
    void press_arcade(simhid::UnitId unit, std::size_t button) {
        send_taken(unit, simhid::arcade_report(simhid::arcade_button(button)));
        send_taken(unit, simhid::arcade_report());
    }

    // Waits until the unit's newest lamp write is `bytes`.
    bool lamps_become(simhid::UnitId unit, const Bytes& bytes) {
        return testing::eventually([&] {
            const auto writes = hid->lamp_writes(unit);
            return !writes.empty() && writes.back().bytes == bytes;
        }, WAIT);
    }

    // Every lamp write, readable after the program has ended.
    std::string write_log() const { return (dir_ / "writes.log").string(); }

    // Waits until the speech command has been started `count` times.
    bool has_spoken(std::size_t count) const {
        return testing::eventually([&] { return spoken().size() >= count; }, WAIT);
    }

    std::vector<std::string> spoken() const {
        std::vector<std::string> calls;
        std::ifstream in(dir_ / "spoken");
        for (std::string line; std::getline(in, line);) calls.push_back(line);
        return calls;
    }

    std::unique_ptr<PtyProgram> cli;
    std::unique_ptr<simhid::Client> hid;

private:
    void send_taken(simhid::UnitId unit, const Bytes& report) {
        EXPECT_TRUE(hid->send_report_and_wait_taken(unit, report, WAIT)) << "unit " << unit << " did not take a report";
    }

    static inline int counter_ = 0;
    std::filesystem::path dir_;
};

TEST(BuzzersEndToEnd, LockoutRoundWithLampsSpeechAndQuit) {
    Console console("buzz:/dev/hidraw0");
    ASSERT_TRUE(console.expect_line("[+] Buzz unit connected — players 1-4 ready."));
    ASSERT_TRUE(console.hid->wait_for_lamp_writes(1, 2, WAIT));  // the greeting flash

    console.press_buzz(1, simhid::buzz_red(1));
    ASSERT_TRUE(console.expect_line(">>> PLAYER 2 buzzed in! <<<   (others locked out — SPACE to reset)"));
    EXPECT_TRUE(console.lamps_become(1, buzz_lamps({2})));
    // Each speech command runs as a process of its own: the next one could
    // record its call first if this one were still starting.
    EXPECT_TRUE(console.has_spoken(1));

    console.press_buzz(1, simhid::buzz_red(0));
    console.cli->type(" ");
    ASSERT_TRUE(console.expect_line("READY — waiting for a buzz...", 2));
    EXPECT_TRUE(console.lamps_become(1, buzz_lamps({})));
    EXPECT_EQ(testing::count_of(console.cli->output(), "buzzed in"), 1u);

    console.press_buzz(1, simhid::buzz_red(3));
    ASSERT_TRUE(console.expect_line(">>> PLAYER 4 buzzed in! <<<   (others locked out — SPACE to reset)"));
    ASSERT_TRUE(console.lamps_become(1, buzz_lamps({4})));
    // Speech starts behind the status line, on a thread of its own.
    EXPECT_TRUE(console.has_spoken(2));
    console.cli->type("q");
    ASSERT_EQ(console.cli->wait_exit(WAIT), 0);
    EXPECT_EQ(console.cli->lines().back(), "Goodbye!");
    // The lamps went dark before the program ended. Read from the write log:
    // the program may be gone before a look over the control socket.
    const auto writes = simhid::logged_writes(console.write_log(), 1);
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.back(), buzz_lamps({}));
    EXPECT_EQ(console.spoken(), (std::vector<std::string>{"1|2 Player|", "1|4 Player|"}));
}

// Quitting right after a unit was plugged in cuts its greeting short: the
// lamps are dark once the program has ended.
TEST(BuzzersEndToEnd, QuitDuringTheGreetingLeavesTheLampsDark) {
    Console console("");
    const auto unit = console.hid->plug(simhid::buzz_unit("/dev/hidraw0"));
    ASSERT_TRUE(console.hid->wait_for_lamp_writes(unit, 1, WAIT));
    console.cli->type("q");
    ASSERT_EQ(console.cli->wait_exit(WAIT), 0) << console.cli->output();
    const auto writes = simhid::logged_writes(console.write_log(), unit);
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.front(), buzz_lamps({1, 2, 3, 4}));
    EXPECT_EQ(writes.back(), buzz_lamps({}));
}

// A unit whose writes never return cannot hold up the quit; the others
// still go dark.
TEST(BuzzersEndToEnd, UnitWhoseWritesHangDoesNotHoldUpTheQuit) {
    Console console("buzz:/dev/hidraw0,buzz:/dev/hidraw1");
    ASSERT_TRUE(console.expect_line("[+] Buzz unit connected — players 5-8 ready."));
    ASSERT_TRUE(console.hid->wait_for_lamp_writes(1, 2, WAIT));
    ASSERT_TRUE(console.hid->wait_for_lamp_writes(2, 2, WAIT));
    console.hid->set_write_blocks(1, true);
    console.press_buzz(2, simhid::buzz_red(0));
    ASSERT_TRUE(console.expect_line(">>> PLAYER 5 buzzed in! <<<   (others locked out — SPACE to reset)"));
    ASSERT_TRUE(console.lamps_become(2, buzz_lamps({1})));
    // Unit 1's reader hangs in its all-dark write.
    console.cli->type("q");
    ASSERT_EQ(console.cli->wait_exit(WAIT), 0) << console.cli->output();
    EXPECT_EQ(console.cli->lines().back(), "Goodbye!");
    EXPECT_EQ(simhid::logged_writes(console.write_log(), 2).back(), buzz_lamps({}));
}

TEST(BuzzersEndToEnd, QueueRoundWithAWithdrawal) {
    Console console("buzz:/dev/hidraw0,arcade:/dev/hidraw1", {"--queue"});
    ASSERT_TRUE(console.expect_line("[+] Arcade encoder connected — players 5-16 ready."));
    ASSERT_TRUE(console.hid->wait_for_lamp_writes(2, 2, WAIT));

    console.press_arcade(2, 11);
    ASSERT_TRUE(console.expect_line(">>> PLAYER 16 is up! <<<   (SPACE = next)"));
    console.press_buzz(1, simhid::buzz_red(0));
    ASSERT_TRUE(console.expect_line("    Player 1 queued at #1."));
    console.press_buzz(1, simhid::buzz_red(2));
    ASSERT_TRUE(console.expect_line("    Player 3 queued at #2."));
    console.press_buzz(1, simhid::buzz_coloured(0, 3));
    ASSERT_TRUE(console.expect_line("    Player 1 withdrew their buzz."));
    console.cli->type("\r");
    ASSERT_TRUE(console.expect_line(">>> PLAYER 3 is up! <<<   (0 waiting)"));
    EXPECT_TRUE(console.lamps_become(1, buzz_lamps({3})));
    console.cli->type("r");
    ASSERT_TRUE(console.expect_line("READY — waiting for a buzz...", 2));
    EXPECT_TRUE(console.lamps_become(1, buzz_lamps({})));
}

TEST(BuzzersEndToEnd, CheckModeReportsEveryPress) {
    Console console("arcade:/dev/hidraw3");
    ASSERT_TRUE(console.expect_line("[+] Arcade encoder connected — players 1-12 ready."));
    console.cli->type("mm");
    ASSERT_TRUE(console.expect_line("Mode: CHECK (press buttons to hear their number) — READY."));
    console.press_arcade(1, 4);
    console.press_arcade(1, 4);
    ASSERT_TRUE(console.expect_line("    Buzzer check — PLAYER 5", 2));
}

TEST(BuzzersEndToEnd, UnpluggedUnitGetsItsNumbersBackWhenReplugged) {
    Console console("buzz:/dev/hidraw0,buzz:/dev/hidraw1");
    ASSERT_TRUE(console.expect_line("[+] Buzz unit connected — players 5-8 ready."));
    console.hid->unplug(1);
    ASSERT_TRUE(console.expect_line("[-] Controller disconnected (players 1-4). Replug to restore them."));

    // An arcade encoder cannot take the free Buzz! slot.
    console.hid->plug(simhid::arcade_unit("/dev/hidraw2"));
    ASSERT_TRUE(console.expect_line("[+] Arcade encoder connected — players 9-20 ready."));
    // The kernel hands the returning receiver the same node.
    const auto back = console.hid->plug(simhid::buzz_unit("/dev/hidraw0"));
    ASSERT_TRUE(console.expect_line("[+] Buzz unit connected — players 1-4 ready.", 2));
    ASSERT_TRUE(console.hid->wait_for_lamp_writes(back, 2, WAIT));
    console.press_buzz(back, simhid::buzz_red(3));
    ASSERT_TRUE(console.expect_line(">>> PLAYER 4 buzzed in! <<<   (others locked out — SPACE to reset)"));
    EXPECT_TRUE(console.lamps_become(back, buzz_lamps({4})));
    EXPECT_EQ(console.hid->open_handle_count(1), 0u);
}

}  // namespace
}  // namespace tallix
