// The terminal console of the real binary under a pseudo-terminal.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/build_paths.hpp"
#include "sim_hid/sim_hid_client.hpp"
#include "support/program_env.hpp"
#include "support/pty_program.hpp"

namespace tallix {
namespace {

using namespace std::chrono_literals;
using testing::PtyProgram;
using testing::program_env;

// Runs the built program under a pseudo-terminal and checks its console from outside: the text it
// prints, the keys and signals that end it, the terminal settings and the exit status. Most tests
// get a running console from start_cli, which waits for the ready line, then type keys, wait for
// the reply to each and finish with wait_exit. The flag and HID failure tests build their
// PtyProgram directly, since those runs end without a ready line. The last test forks the program
// itself, because it needs a run without a terminal.
constexpr auto WAIT = 20s;
// Also the last line of the start-up text, so once it is seen the whole banner is in the output.
const std::string READY_LINE = "READY — waiting for a buzz...";

// A missing ready line is recorded with EXPECT, as ASSERT cannot be used in a function that
// returns a value. The caller therefore gets the program even then, and its own checks still run.
std::unique_ptr<PtyProgram> start_cli(std::vector<std::string> args = {}, std::vector<std::string> env = {}) {
    std::vector<std::string> argv{testing::tallix_binary(), "--cli"};
    argv.insert(argv.end(), args.begin(), args.end());
    auto cli = std::make_unique<PtyProgram>(argv, program_env(testing::control_socket_path(), "", std::move(env)));
    EXPECT_TRUE(cli->wait_for(READY_LINE, WAIT)) << cli->output();
    return cli;
}

// True only if all three local flags and OPOST are set: with ECHO alone cleared, the masked value
// no longer equals the full mask. A false result therefore means that at least one of the four is
// off, not that all are.
bool raw_mode_off(const termios& settings) {
    return (settings.c_lflag & (ICANON | ECHO | ISIG)) == (ICANON | ECHO | ISIG) && (settings.c_oflag & OPOST);
}

// Lines from the banner's first line on (start-up may print an audio notice on
// standard error before it).
std::vector<std::string> banner_and_after(const PtyProgram& cli) {
    auto lines = cli.lines();
    // The title is the banner's second line, after an empty one, so a match at i + 1 returns the
    // lines from i. With a notice at index 0, the empty line at 1 and the title at 2, the result
    // starts at 1. Writing i + 1 < size() also keeps an empty list from wrapping around, as size()
    // - 1 would.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i + 1] == "=== TALLIX — quizbowl buzzer ===") {
            return {lines.begin() + static_cast<std::ptrdiff_t>(i), lines.end()};
        }
    }
    // Without a title everything is returned, so the failed comparison shows all that was printed.
    return lines;
}

TEST(CliEndToEnd, PrintsTheBannerAndRunsInRawMode) {
    auto cli = start_cli();
    const std::vector<std::string> expected{
        "",
        "=== TALLIX — quizbowl buzzer ===",
        "Buzzer to ring in. Moderator: SPACE/ENTER = reset/next, M = mode, A = announce, Q = quit.",
        "M cycles modes: Lockout -> Queue -> Check. A toggles spoken player number.",
        "Queue mode: lamps pulse N blinks = position N; a colored button withdraws you.",
        "Check mode: each press speaks its player number aloud (no lockout).",
        "Teams: X = wrong answer (that team sits out this tossup), G = next team layout.",
        "Timers: T = time to buzz, B = bonus, L = computation tossup (where the rules have one).",
        "Phones: P = phones on/off (players join from a browser on this network), F = forget phones that left.",
        "Match: N = new, C = correct, W = power, 0-3 = bonus parts, I = interruption, U = undo, E = end.",
        "Controllers (Buzz sets and arcade encoders) are detected automatically.",
        "",
        "Mode: LOCKOUT (first buzz wins)",
        READY_LINE,
    };
    EXPECT_EQ(banner_and_after(*cli), expected);
    // Read while the console is still running; QuitKey and QuitSignal check the settings again
    // after the exit.
    EXPECT_FALSE(raw_mode_off(cli->settings()));
    cli->type("q");
    EXPECT_EQ(cli->wait_exit(WAIT), 0);
}

TEST(CliEndToEnd, QueueFlagStartsInQueueMode) {
    auto cli = start_cli({"--queue"});
    // One search string across both lines, so nothing may be printed between the mode and the
    // ready line.
    EXPECT_TRUE(cli->wait_for("Mode: QUEUE (buzzes line up; reset advances)\r\n" + READY_LINE, WAIT));
    cli->type("q");
    EXPECT_EQ(cli->wait_exit(WAIT), 0);
}

TEST(CliEndToEnd, ModeAndAnnounceKeys) {
    auto cli = start_cli();
    cli->type("m");
    EXPECT_TRUE(cli->wait_for("Mode: QUEUE (buzzes line up; reset advances) — READY.\r\n", WAIT));
    cli->type("m");
    EXPECT_TRUE(cli->wait_for("Mode: CHECK (press buttons to hear their number) — READY.\r\n", WAIT));
    cli->type("m");
    // The READY suffix tells this line from the start-up one, which names the same mode without
    // it.
    EXPECT_TRUE(cli->wait_for("Mode: LOCKOUT (first buzz wins) — READY.\r\n", WAIT));
    cli->type("a");
    EXPECT_TRUE(cli->wait_for("Announce player number: OFF\r\n", WAIT));
    cli->type("a");
    EXPECT_TRUE(cli->wait_for("Announce player number: ON\r\n", WAIT));
    // Upper case, a plain c and an arrow key do nothing; the quit follows them.
    cli->type("MAQc\x1b[A");
    cli->type("q");
    ASSERT_EQ(cli->wait_exit(WAIT), 0);
    // One mode line from start-up and three from the m key. The search is case-sensitive, so the
    // banner's "Queue mode:" and "Check mode:" do not count, nor does its lower-case "announce" in
    // the next check.
    EXPECT_EQ(testing::count_of(cli->output(), "Mode: "), 4u);
    EXPECT_EQ(testing::count_of(cli->output(), "Announce"), 2u);
}

// The pair holds the suffix for the test's name and the bytes to type.
class QuitKey : public ::testing::TestWithParam<std::pair<const char*, std::string>> {};

TEST_P(QuitKey, SaysGoodbyeRestoresTheTerminalAndExitsZero) {
    auto cli = start_cli();
    cli->type(GetParam().second);
    ASSERT_EQ(cli->wait_exit(WAIT), 0) << cli->output();
    const auto lines = cli->lines();
    // Calling back() on an empty vector is undefined, so the test must stop here if nothing was
    // printed.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Goodbye!");
    EXPECT_EQ(testing::count_of(cli->output(), "Goodbye!"), 1u);
    EXPECT_TRUE(raw_mode_off(cli->settings()));
}

// Control keys are sent as the bytes a terminal would send, and Alt+Q as Escape and q in one
// write. With ISIG set the terminal would turn 0x03 into SIGINT, and with IXON set it would
// swallow 0x11, so these cases also depend on the raw settings.
INSTANTIATE_TEST_SUITE_P(Keys, QuitKey,
                         ::testing::Values(std::pair{"q", std::string("q")}, std::pair{"Escape", std::string("\x1b")},
                                           std::pair{"CtrlC", std::string("\x03")},
                                           std::pair{"CtrlQ", std::string("\x11")},
                                           std::pair{"AltQ", std::string("\x1bq")}),
                         [](const auto& info) { return std::string(info.param.first); });

// By default each of these signals kills the process, so a goodbye line and status 0 require the
// program to handle them.
class QuitSignal : public ::testing::TestWithParam<std::pair<const char*, int>> {};

TEST_P(QuitSignal, EndsLikeQuit) {
    auto cli = start_cli();
    cli->signal(GetParam().second);
    ASSERT_EQ(cli->wait_exit(WAIT), 0) << cli->output();
    EXPECT_EQ(cli->lines().back(), "Goodbye!");
    EXPECT_TRUE(raw_mode_off(cli->settings()));
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignal,
                         ::testing::Values(std::pair{"Term", SIGTERM}, std::pair{"Hangup", SIGHUP},
                                           std::pair{"Interrupt", SIGINT}),
                         [](const auto& info) { return std::string(info.param.first); });

struct InfoCase {
    const char* name;
    std::vector<std::string> args;
    bool help;  // else the version line
    // GoogleTest finds this by argument-dependent lookup and prints the case's name in place of
    // the struct's raw bytes.
    friend void PrintTo(const InfoCase& value, std::ostream* out) { *out << value.name; }
};

class InfoFlags : public ::testing::TestWithParam<InfoCase> {};

// Answered before anything starts: even a HID layer that cannot start is
// never reached, and nothing but the answer is printed.
TEST_P(InfoFlags, PrintTheAnswerAndExitZeroBeforeAnythingStarts) {
    std::vector<std::string> argv{testing::tallix_binary()};
    argv.insert(argv.end(), GetParam().args.begin(), GetParam().args.end());
    // With this variable set a console run exits with 1, as HidStartUpFailureIsTheOnlyOutput
    // checks, so status 0 here shows that HID start-up was not reached.
    PtyProgram program(argv, program_env(testing::control_socket_path(), "",
                                         {"TALLIX_SIM_HID_INIT_ERROR=no hidraw access"}));
    ASSERT_EQ(program.wait_exit(WAIT), 0) << program.output();
    if (GetParam().help) {
        const auto lines = program.lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), "Usage: tallix [--cli] [--queue] [--selftest]");
        for (const char* word : {"--cli", "--queue", "--selftest", "--help", "--version", "Ctrl+C", "Window:"}) {
            EXPECT_NE(program.output().find(word), std::string::npos) << word;
        }
    } else {
        // Compares the whole output, so a single extra character fails; the help text is checked
        // only for its first line and some words.
        EXPECT_EQ(program.output(), "Tallix 1.0\r\n");
    }
}

// The mixed cases put the losing flag first, which shows that the order of the arguments does not
// decide the answer.
INSTANTIATE_TEST_SUITE_P(, InfoFlags,
                         ::testing::Values(InfoCase{"help", {"--help"}, true},
                                           InfoCase{"version", {"--version"}, false},
                                           InfoCase{"help_wins_over_version", {"--version", "--help"}, true},
                                           InfoCase{"version_wins_over_runs", {"--selftest", "--cli", "--version"}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CliEndToEnd, HidStartUpFailureIsTheOnlyOutput) {
    PtyProgram cli({testing::tallix_binary(), "--cli"}, program_env(testing::control_socket_path(), "", {"TALLIX_SIM_HID_INIT_ERROR=no hidraw access"}));
    ASSERT_EQ(cli.wait_exit(WAIT), 1);
    EXPECT_EQ(cli.output(), "Failed to initialize HID: no hidraw access\r\n");
}

TEST(CliEndToEnd, SurvivesAClosedStandardOutput) {
    // No terminal at all and nowhere to print: the console still runs and
    // ends on SIGTERM with status 0.
    const std::string binary = testing::tallix_binary();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A new session has no controlling terminal, so the child cannot reach the test runner's
        // terminal through /dev/tty.
        setsid();
        const int nothing = open("/dev/null", O_RDONLY);
        dup2(nothing, STDIN_FILENO);
        close(STDOUT_FILENO);
        // putenv keeps the pointer it is given, so each entry needs a copy that outlives the loop
        // variable.
        for (const auto& entry : program_env(testing::control_socket_path())) putenv(strdup(entry.c_str()));
        execl(binary.c_str(), binary.c_str(), "--cli", static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit skips the exit handlers and stream buffers inherited
        // from the test process, and 127 fails the status check below.
        _exit(127);
    }
    // With standard output closed there is no ready line to wait for, so a fixed pause gives the
    // program time to start.
    usleep(500 * 1000);
    kill(child, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // False if the signal killed the child; WEXITSTATUS has a meaning only after a normal exit.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace tallix
