// The Windows programs as a moderator runs them from a console, under Wine,
// with the simulated units of the Windows build's hidapi.dll: what reaches
// standard output (UTF-8, every line ending in one CR LF), what the units
// are sent, and how each way out ends. The rules themselves are the pure
// layer's, whose tests already run under Wine; these cover the Windows
// seams around them.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "sim_hid/input_reports.hpp"
#include "support/eventually.hpp"
#include "support/wine_program.hpp"

namespace tallix {
namespace {

using namespace std::chrono_literals;
using testing::WineProgram;

constexpr auto WAIT = 30s;
const simhid::Bytes ALL_DARK(8, 0x00);

const std::string BANNER =
    "\r\n"
    "=== TALLIX \xE2\x80\x94 quizbowl buzzer ===\r\n"
    "Buzzer to ring in. Moderator: SPACE/ENTER = reset/next, M = mode, A = announce, Q = quit.\r\n"
    "M cycles modes: Lockout -> Queue -> Check. A toggles spoken player number.\r\n"
    "Queue mode: lamps pulse N blinks = position N; a colored button withdraws you.\r\n"
    "Check mode: each press speaks its player number aloud (no lockout).\r\n"
    "Teams: X = wrong answer (that team sits out this tossup), G = next team layout.\r\n"
    "Timers: T = time to buzz, B = bonus, L = computation tossup (where the rules have one).\r\n"
    "Phones: P = phones on/off (players join from a browser on this network), F = forget phones that left.\r\n"
    "Match: N = new, C = correct, W = power, 0-3 = bonus parts, I = interruption, U = undo, E = end.\r\n"
    "Controllers (Buzz sets and arcade encoders) are detected automatically.\r\n"
    "\r\n"
    "Mode: LOCKOUT (first buzz wins)\r\n"
    "READY \xE2\x80\x94 waiting for a buzz...\r\n";
const std::string CONNECTED = "[+] Buzz unit connected \xE2\x80\x94 players 1-4 ready.\r\n";

// A line feed that is not the end of a CR LF, or a CR doubled by text mode.
bool has_stray_line_ends(const std::string& output) {
    for (std::size_t at = 0; at < output.size(); ++at) {
        if (output[at] == '\n' && (at == 0 || output[at - 1] != '\r')) return true;
        if (output.compare(at, 3, "\r\r\n") == 0) return true;
    }
    return false;
}

// A console with one Buzz! unit, connected and ready.
std::unique_ptr<WineProgram> start_console() {
    auto console = std::make_unique<WineProgram>("tallix.exe", std::vector<std::string>{"--cli"}, "buzz:\\\\?\\HID#VID_054C&PID_1000#1");
    EXPECT_TRUE(console->wait_for(CONNECTED, WAIT)) << console->output() << console->terminal_output();
    return console;
}

// Pressed and released; returns once the program has taken both reports, so
// that a key typed next comes after them.
void press_red_button(WineProgram& console, std::size_t handset) {
    EXPECT_TRUE(console.units().send_report_and_wait_taken(1, simhid::buzz_report(simhid::buzz_red(handset)), WAIT));
    EXPECT_TRUE(console.units().send_report_and_wait_taken(1, simhid::buzz_report(), WAIT));
}

TEST(WindowsConsole, BannerBuzzResetAndUnplugInUtf8WithCrLf) {
    auto console = start_console();
    ASSERT_TRUE(console->output().starts_with(BANNER)) << console->output();

    ASSERT_TRUE(console->units().wait_for_open(1, WAIT));
    press_red_button(*console, 1);
    ASSERT_TRUE(console->wait_for(
        ">>> PLAYER 2 buzzed in! <<<   (others locked out \xE2\x80\x94 SPACE to reset)\r\n", WAIT));
    // Wine's voice has no engine: said once, with SAPI's reason.
    EXPECT_TRUE(console->wait_for("Speech unavailable (SAPI error 0x80004001: not implemented); player numbers will "
                                  "not be spoken.\r\n",
                                  WAIT));
    // The winner's lamp, through hidapi.dll: handset 2 of the first unit.
    EXPECT_TRUE(testing::eventually(
        [&] {
            const auto writes = console->units().lamp_writes(1);
            return !writes.empty() && writes.back().bytes == simhid::Bytes{0, 0, 0, 0xFF, 0, 0, 0, 0};
        },
        WAIT));

    console->type(" ");
    EXPECT_TRUE(console->wait_for("not be spoken.\r\nREADY \xE2\x80\x94 waiting for a buzz...\r\n", WAIT));
    console->units().unplug(1);
    EXPECT_TRUE(console->wait_for("[-] Controller disconnected (players 1-4). Replug to restore them.\r\n", WAIT));

    console->type("q");
    EXPECT_EQ(console->wait_exit(WAIT), 0);
    EXPECT_TRUE(console->output().ends_with("Goodbye!\r\n")) << console->output();
    EXPECT_FALSE(has_stray_line_ends(console->output())) << console->output();
}

TEST(WindowsConsole, RefusedUnitIsReportedWithTheSystemsReason) {
    WineProgram console("tallix.exe", {"--cli"});
    ASSERT_TRUE(console.wait_for("READY \xE2\x80\x94 waiting for a buzz...\r\n", WAIT)) << console.terminal_output();
    // Hidden from the scanner until it refuses to open, so no pass can open it first.
    console.units().set_enumerate_fails(true);
    const auto unit = console.units().plug(simhid::buzz_unit("\\\\?\\HID#VID_054C&PID_1000#2"));
    console.units().set_refuse_open(unit, true);
    console.units().set_enumerate_fails(false);
    EXPECT_TRUE(console.wait_for(
        "[!] Buzz unit found but not accessible (access is denied). See Tallix Help, Troubleshooting.\r\n", WAIT))
        << console.output();
    console.type("q");
    EXPECT_EQ(console.wait_exit(WAIT), 0);
}

TEST(WindowsSelfTest, RefusedUnitIsReportedWithWhereToLook) {
    WineProgram self_test("tallix.exe", {"--selftest"});
    ASSERT_TRUE(self_test.wait_for("Self-test: scanning for Buzz units (3s)...\r\n", WAIT));
    self_test.units().set_enumerate_fails(true);
    const auto unit = self_test.units().plug(simhid::buzz_unit("\\\\?\\HID#VID_054C&PID_1000#4"));
    self_test.units().set_refuse_open(unit, true);
    self_test.units().set_enumerate_fails(false);
    EXPECT_EQ(self_test.wait_exit(WAIT), 1);
    EXPECT_NE(self_test.output().find("Found 1 Buzz! unit(s) that cannot be opened (access is denied). See Tallix "
                                      "Help, Troubleshooting.\r\n"),
              std::string::npos)
        << self_test.output();
}

struct QuitCase {
    const char* name;
    const char* keys;

    friend void PrintTo(const QuitCase& value, std::ostream* out) { *out << value.name; }
};

class WindowsQuit : public ::testing::TestWithParam<QuitCase> {};

// Every way out turns the lamps dark, says goodbye and ends with status 0.
// (Wine's console hands Ctrl+C over as the console's control event, where
// Windows gives it as a key in raw mode: both are covered.)
TEST_P(WindowsQuit, LampsDarkGoodbyeAndStatusZero) {
    auto console = start_console();
    ASSERT_TRUE(console->units().wait_for_open(1, WAIT));
    press_red_button(*console, 0);
    ASSERT_TRUE(console->wait_for("PLAYER 1 buzzed in!", WAIT));
    console->type(GetParam().keys);
    EXPECT_EQ(console->wait_exit(WAIT), 0);
    EXPECT_TRUE(console->output().ends_with("Goodbye!\r\n")) << console->output();
    const auto writes = console->lamp_writes(1);
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.back(), ALL_DARK);
}

INSTANTIATE_TEST_SUITE_P(, WindowsQuit,
                         ::testing::Values(QuitCase{"q", "q"}, QuitCase{"Escape", "\x1b"},
                                           QuitCase{"CtrlC", "\x03"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FlagCase {
    const char* name;
    std::vector<std::string> args;
    std::string units;
    std::vector<std::string> expected_lines;  // in order, each ending in CR LF
    int status;

    friend void PrintTo(const FlagCase& value, std::ostream* out) { *out << value.name; }
};

class WindowsFlags : public ::testing::TestWithParam<FlagCase> {};

TEST_P(WindowsFlags, AnswerOnStandardOutputWithTheirStatus) {
    const FlagCase& flag = GetParam();
    WineProgram program("tallix.exe", flag.args, flag.units);
    EXPECT_EQ(program.wait_exit(WAIT), flag.status) << program.terminal_output();
    const std::string output = program.output();
    std::size_t at = 0;
    for (const std::string& line : flag.expected_lines) {
        const std::size_t found = output.find(line + "\r\n", at);
        ASSERT_NE(found, std::string::npos) << "missing in order: " << line << "\nin:\n" << output;
        at = found + line.size();
    }
    EXPECT_FALSE(has_stray_line_ends(output)) << output;
}

INSTANTIATE_TEST_SUITE_P(
    , WindowsFlags,
    ::testing::Values(
        FlagCase{"version", {"--version"}, "", {"Tallix 1.0"}, 0},
        FlagCase{"help",
                 {"--help"},
                 "",
                 {"Usage: tallix [--cli] [--queue] [--selftest]",
                  "  --cli       run the game in this terminal instead of the window",
                  "See Tallix Help for the hardware setup."},
                 0},
        FlagCase{"help_wins", {"--selftest", "--help"}, "", {"Usage: tallix [--cli] [--queue] [--selftest]"}, 0},
        FlagCase{"selftest_without_units",
                 {"--selftest"},
                 "",
                 {"Self-test: scanning for Buzz units (3s)...",
                  "No Buzz! controllers found. Plug in the USB receiver and try again."},
                 1},
        FlagCase{"selftest_with_a_unit",
                 {"--selftest"},
                 "buzz:\\\\?\\HID#VID_054C&PID_1000#3",
                 {"Self-test: scanning for Buzz units (3s)...", "Found 1 Buzz! unit(s) \xE2\x80\x94 players 1..4.",
                  "Self-test complete: LEDs swept, chime(s) played."},
                 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tallix
