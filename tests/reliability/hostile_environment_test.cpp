// The program where the desktop it expects is missing: no terminal, no sound
// card, no speech command, no display. Each run is detached from any terminal
// with its standard output and error kept apart, so that what goes to which
// can be checked.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <fstream>

#include "support/build_paths.hpp"
#include "sim_hid/sim_hid_client.hpp"
#include "support/program_env.hpp"
#include "support/detached_program.hpp"
#include "support/pty_program.hpp"
#include "sim_hid/input_reports.hpp"
#include "support/temp_dir.hpp"

namespace tallix {
namespace {

using namespace std::chrono_literals;
using testing::DetachedProgram;

constexpr auto WAIT = 20s;
const std::string CONNECTED = "[+] Buzz unit connected — players 1-4 ready.\r\n";
const std::string PLAYER_2_BUZZED = ">>> PLAYER 2 buzzed in! <<<   (others locked out — SPACE to reset)\r\n";

// program_env() with `replaced` entries ("NAME=value") taking the place of
// the ones of the same name.
std::vector<std::string> env_with(const std::string& socket, const std::string& units,
                                  const std::vector<std::string>& replaced) {
    auto env = testing::program_env(socket, units);
    for (const std::string& entry : replaced) {
        const std::string name = entry.substr(0, entry.find('=') + 1);
        std::erase_if(env, [&](const std::string& old) { return old.starts_with(name); });
        env.push_back(entry);
    }
    return env;
}

// A Lockout console with one Buzz! unit: found, greeted and buzzed by player 2,
// the press and the release taken before the test goes on to its signal.
void buzz_player_two(DetachedProgram& tallix, const std::string& socket) {
    auto hid = simhid::Client::connect(socket);
    ASSERT_TRUE(tallix.wait_for_output(CONNECTED, WAIT)) << tallix.output();
    ASSERT_TRUE(hid.wait_for_lamp_writes(1, 2, WAIT));
    ASSERT_TRUE(hid.send_report_and_wait_taken(1, simhid::buzz_report(simhid::buzz_red(1)), WAIT));
    ASSERT_TRUE(hid.send_report_and_wait_taken(1, simhid::buzz_report(), WAIT));
    EXPECT_TRUE(tallix.wait_for_output(PLAYER_2_BUZZED, WAIT)) << tallix.output();
}

void expect_goodbye_on_sigterm(DetachedProgram& tallix) {
    tallix.signal(SIGTERM);
    EXPECT_EQ(tallix.wait_exit(WAIT), 0);
    EXPECT_TRUE(tallix.output().ends_with("Goodbye!\r\n")) << tallix.output();
}

TEST(HostileEnvironment, WithoutAnyTerminalTheConsoleRunsAndSaysGoodbyeOnSigterm) {
    testing::TempDir dir;
    const std::string socket = (dir.path() / "control.sock").string();
    DetachedProgram tallix({testing::tallix_binary(), "--cli"}, env_with(socket, "buzz:/dev/hidraw0", {}), {}, dir.path());
    buzz_player_two(tallix, socket);
    EXPECT_NE(tallix.output().find("=== TALLIX — quizbowl buzzer ==="), std::string::npos);
    expect_goodbye_on_sigterm(tallix);
    EXPECT_EQ(tallix.errors(), "");
}

TEST(HostileEnvironment, WithoutAnAudioDeviceOneNoticeAndBuzzesStillCount) {
    testing::TempDir dir;
    // An empty ALSA configuration defines no card and no default device, as
    // on a machine without a sound card, whatever this machine has.
    const auto no_cards = dir.path() / "alsa.conf";
    std::ofstream(no_cards).flush();
    const std::string socket = (dir.path() / "control.sock").string();
    DetachedProgram tallix({testing::tallix_binary(), "--cli"},
                           env_with(socket, "buzz:/dev/hidraw0",
                                    {"SDL_AUDIODRIVER=alsa", "ALSA_CONFIG_PATH=" + no_cards.string()}),
                           {}, dir.path());
    buzz_player_two(tallix, socket);
    expect_goodbye_on_sigterm(tallix);
    EXPECT_EQ(tallix.errors(), "Audio unavailable (NoDevice); continuing silently.\n");
}

TEST(HostileEnvironment, WithoutASystemSpeechBuzzesPrintAndOneLineSaysSo) {
    testing::TempDir dir;
    // A search path that exists and holds programs, none of them a speech command.
    const auto bin = dir.path() / "bin";
    std::filesystem::create_directories(bin);
    std::filesystem::create_symlink("/bin/true", bin / "true");
    const std::string socket = (dir.path() / "control.sock").string();
    DetachedProgram tallix({testing::tallix_binary(), "--cli"}, env_with(socket, "buzz:/dev/hidraw0", {"PATH=" + bin.string()}),
                           {}, dir.path());
    buzz_player_two(tallix, socket);
    EXPECT_TRUE(tallix.wait_for_output(testing::NO_SPEECH_LINE + "\r\n", WAIT)) << tallix.output();
    expect_goodbye_on_sigterm(tallix);
    EXPECT_EQ(testing::count_of(tallix.output(), testing::NO_SPEECH_LINE), 1u);
    EXPECT_EQ(tallix.errors(), "");
}

TEST(HostileEnvironment, WithoutADisplayTheWindowConsoleFailsWithAnErrorAndStatusOne) {
    testing::TempDir dir;
    // A login session without a display (over ssh, say) still has its runtime
    // directory; without one, the Wayland client library adds a complaint of
    // its own to standard error.
    auto env = env_with((dir.path() / "control.sock").string(), "", {"XDG_RUNTIME_DIR=" + dir.path().string()});
    std::erase_if(env, [](const std::string& entry) { return entry.starts_with("DISPLAY="); });
    DetachedProgram tallix({testing::tallix_binary()}, env, {"DISPLAY", "WAYLAND_DISPLAY"}, dir.path());
    EXPECT_EQ(tallix.wait_exit(WAIT), 1);
    const std::string errors = tallix.errors();
    EXPECT_TRUE(errors.starts_with("Error: ")) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_TRUE(errors.ends_with("\n")) << errors;
    EXPECT_EQ(tallix.output().find("Goodbye!"), std::string::npos);
}

}  // namespace
}  // namespace tallix
