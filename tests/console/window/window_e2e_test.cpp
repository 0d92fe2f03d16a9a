// The shipped binary's window on a private X display, driven as a moderator
// would: buzzers through the simulated HID layer, keys and the close command
// through the X tools.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "support/build_paths.hpp"
#include "sim_hid/sim_hid_client.hpp"
#include "support/program_env.hpp"
#include "sim_hid/input_reports.hpp"
#include "support/eventually.hpp"
#include "support/pty_program.hpp"
#include "support/temp_dir.hpp"
#include "support/xvfb_session.hpp"

namespace tallix {
namespace {

using namespace std::chrono_literals;
using testing::PtyProgram;
using testing::Rgb;
using testing::XSession;

constexpr auto WAIT = 20s;
constexpr Rgb READY_GREEN{67, 160, 71};
constexpr Rgb PLAYER_2_BLUE{30, 136, 229};
// The 40-point title leaves well over this many pixels in its exact colour.
constexpr std::size_t TITLE_PIXELS = 300;

// `program_env` with the display of `x` (or none at all).
std::vector<std::string> window_env(const std::string& socket, const std::string& units, const std::string& display,
                                    std::vector<std::string> extra = {}) {
    std::vector<std::string> env;
    for (std::string& entry : testing::program_env(socket, units, std::move(extra))) {
        if (!entry.starts_with("DISPLAY=")) env.push_back(std::move(entry));
    }
    env.push_back("DISPLAY=" + display);
    return env;
}

// Takes screenshots until the window shows at least TITLE_PIXELS of `colour`.
bool shows_title_in(const XSession& x, const std::string& window, Rgb colour) {
    return testing::eventually([&] {
        const auto shot = x.capture(window);
        return shot && shot->count(colour) >= TITLE_PIXELS;
    }, WAIT, 50ms);
}

// For a failure message: what the program printed and how it ended, if it
// has (it is given a moment to).
std::string ending_of(PtyProgram& tallix) {
    const auto status = tallix.wait_exit(2s);
    return "status " + (status ? std::to_string(*status) : std::string("(still running)")) + ", output:\n" +
           tallix.output();
}

// Pressed and released; returns once the program has taken both reports, so
// that a key sent next comes after them.
void press_red(simhid::Client& hid, simhid::UnitId unit, std::size_t handset) {
    EXPECT_TRUE(hid.send_report_and_wait_taken(unit, simhid::buzz_report(simhid::buzz_red(handset)), WAIT));
    EXPECT_TRUE(hid.send_report_and_wait_taken(unit, simhid::buzz_report(), WAIT));
}

bool all_dark(const simhid::Bytes& lamp_report) {
    return std::all_of(lamp_report.begin(), lamp_report.end(), [](std::uint8_t byte) { return byte == 0; });
}

// Waits until the unit's latest lamp write is (or is not) all dark; the
// number of lamp writes by then.
std::optional<std::size_t> writes_once(simhid::Client& hid, simhid::UnitId unit, bool dark) {
    std::optional<std::size_t> writes;
    testing::eventually([&] {
        const auto lamps = hid.lamp_writes(unit);
        if (lamps.empty() || all_dark(lamps.back().bytes) != dark) return false;
        writes = lamps.size();
        return true;
    }, WAIT, 5ms);
    return writes;
}

TEST(WindowEndToEnd, WithoutADisplayTheToolkitErrorEndsTheRun) {
    PtyProgram tallix({testing::tallix_binary()}, window_env(testing::control_socket_path(), "", ""));
    EXPECT_TRUE(tallix.wait_for("Error: ", WAIT)) << tallix.output();
    EXPECT_EQ(tallix.wait_exit(WAIT), 1);
    EXPECT_EQ(testing::count_of(tallix.output(), "Goodbye!"), 0u);
}

TEST(WindowEndToEnd, BuzzShowsThePlayerSpaceResetsClosingTurnsTheLampsOff) {
    XSession x(true);
    if (!x.available()) GTEST_SKIP() << "Xvfb could not start";
    const std::string socket = testing::control_socket_path();
    const testing::TempDir dir;
    const std::string write_log = (dir.path() / "writes.log").string();
    PtyProgram tallix({testing::tallix_binary()}, window_env(socket, "buzz:/dev/hidraw0", x.display(),
                                                  {"TALLIX_SIM_HID_WRITE_LOG=" + write_log}));
    auto hid = simhid::Client::connect(socket);
    const simhid::UnitId unit = hid.plugged_units().at(0);
    ASSERT_TRUE(hid.wait_for_open(unit, WAIT));

    const auto window = x.find_window("Tallix", WAIT);
    ASSERT_TRUE(window) << ending_of(tallix);
    EXPECT_TRUE(shows_title_in(x, *window, READY_GREEN)) << tallix.output();

    press_red(hid, unit, 1);
    EXPECT_TRUE(tallix.wait_for(">>> PLAYER 2 buzzed in! <<<", WAIT)) << tallix.output();
    EXPECT_TRUE(shows_title_in(x, *window, PLAYER_2_BLUE)) << tallix.output();
    EXPECT_TRUE(writes_once(hid, unit, false));

    // The window manager may take its time under a slow (sanitized) build.
    bool activated = false;
    for (int attempt = 0; attempt < 3 && !activated; ++attempt) {
        activated = testing::run_tool({"xdotool", "windowactivate", "--sync", *window}, x.display()).status == 0;
    }
    EXPECT_TRUE(activated);
    EXPECT_EQ(testing::run_tool({"xdotool", "key", "--window", *window, "space"}, x.display()).status, 0);
    EXPECT_TRUE(tallix.wait_for("READY — waiting for a buzz...", WAIT)) << tallix.output();
    EXPECT_TRUE(shows_title_in(x, *window, READY_GREEN)) << tallix.output();
    const auto writes_before_close = writes_once(hid, unit, true);
    ASSERT_TRUE(writes_before_close);

    EXPECT_EQ(testing::run_tool({"wmctrl", "-c", "Tallix"}, x.display()).status, 0);
    EXPECT_EQ(tallix.wait_exit(WAIT), 0) << tallix.output();
    EXPECT_EQ(testing::count_of(tallix.output(), "Goodbye!"), 1u) << tallix.output();
    // The shutdown wrote all dark once more before the program ended. Read
    // from the write log: the program may be gone before a look over the
    // control socket.
    const auto logged = simhid::logged_writes(write_log, unit);
    ASSERT_GT(logged.size(), *writes_before_close);
    EXPECT_TRUE(all_dark(logged.back()));
}

// The team of the player with the floor shows in the banner, in the team's
// colour; a wrong answer frees the floor.
TEST(WindowEndToEnd, TheBannerNamesTheTeamInItsColour) {
    constexpr Rgb TEAM_2_SKY_BLUE{86, 180, 233};
    // A bold 18-point name leaves more than this many pixels in its exact colour.
    constexpr std::size_t TEAM_NAME_PIXELS = 40;
    XSession x(true);
    if (!x.available()) GTEST_SKIP() << "Xvfb could not start";
    testing::TempDir config;
    std::filesystem::create_directories(config.path() / "tallix");
    std::ofstream(config.path() / "tallix" / "settings.toml") << "[teams]\nlayout = \"units\"\nnames = [\"Red\", \"Blue Jays\"]\n";
    const std::string socket = testing::control_socket_path();
    PtyProgram tallix({testing::tallix_binary()}, window_env(socket, "buzz:/dev/hidraw0,buzz:/dev/hidraw1", x.display(),
                                                  {"XDG_CONFIG_HOME=" + config.path().string()}));
    auto hid = simhid::Client::connect(socket);
    const simhid::UnitId second = hid.plugged_units().at(1);
    ASSERT_TRUE(hid.wait_for_open(second, WAIT));
    const auto window = x.find_window("Tallix", WAIT);
    ASSERT_TRUE(window) << ending_of(tallix);
    EXPECT_TRUE(shows_title_in(x, *window, READY_GREEN)) << tallix.output();
    const auto before = x.capture(*window);
    ASSERT_TRUE(before);
    EXPECT_LT(before->count(TEAM_2_SKY_BLUE), TEAM_NAME_PIXELS);

    press_red(hid, second, 0);
    EXPECT_TRUE(tallix.wait_for(">>> PLAYER 5 (Blue Jays) buzzed in! <<<", WAIT)) << tallix.output();
    EXPECT_TRUE(testing::eventually([&] {
        const auto shot = x.capture(*window);
        return shot && shot->count(TEAM_2_SKY_BLUE) >= TEAM_NAME_PIXELS;
    }, WAIT, 50ms)) << tallix.output();

    EXPECT_EQ(testing::run_tool({"xdotool", "key", "--window", *window, "x"}, x.display()).status, 0);
    EXPECT_TRUE(tallix.wait_for("--- Wrong: Blue Jays out for this tossup — the rest may buzz.", WAIT))
        << tallix.output();
    EXPECT_TRUE(shows_title_in(x, *window, READY_GREEN)) << tallix.output();
    tallix.signal(SIGTERM);
    EXPECT_EQ(tallix.wait_exit(WAIT), 0) << tallix.output();
}

// Where no OpenGL 3.2 core context can be had (capped here with Mesa's
// version override), the window opens with OpenGL 2.1 and draws its banner.
TEST(WindowEndToEnd, WithOnlyOpenGl21TheWindowStillDrawsItsBanner) {
    XSession x(true);
    if (!x.available()) GTEST_SKIP() << "Xvfb could not start";
    std::vector<std::string> env = window_env(testing::control_socket_path(), "", x.display());
    env.push_back("MESA_GL_VERSION_OVERRIDE=2.1");
    PtyProgram tallix({testing::tallix_binary()}, env);
    const auto window = x.find_window("Tallix", WAIT);
    ASSERT_TRUE(window) << ending_of(tallix);
    EXPECT_TRUE(shows_title_in(x, *window, READY_GREEN)) << tallix.output();
    EXPECT_EQ(testing::run_tool({"wmctrl", "-c", "Tallix"}, x.display()).status, 0);
    EXPECT_EQ(tallix.wait_exit(WAIT), 0) << tallix.output();
}

TEST(WindowEndToEnd, TerminationSignalClosesTheWindowOnce) {
    XSession x(false);
    if (!x.available()) GTEST_SKIP() << "Xvfb could not start";
    PtyProgram tallix({testing::tallix_binary()}, window_env(testing::control_socket_path(), "", x.display()));
    const auto window = x.find_window("Tallix", WAIT);
    ASSERT_TRUE(window) << ending_of(tallix);
    tallix.signal(SIGTERM);
    EXPECT_EQ(tallix.wait_exit(WAIT), 0) << tallix.output();
    EXPECT_EQ(testing::count_of(tallix.output(), "Goodbye!"), 1u) << tallix.output();
}

}  // namespace
}  // namespace tallix
