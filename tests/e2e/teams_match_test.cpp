// A two-team match on the shipped binary's terminal console, as a moderator
// runs it: teams from the settings file, a buzz, a wrong answer, the rebound
// by the other team, every team out, a new tossup; and the settings written
// back when the moderator changes the layout.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/build_paths.hpp"
#include "sim_hid/input_reports.hpp"
#include "sim_hid/sim_hid_client.hpp"
#include "support/eventually.hpp"
#include "support/program_env.hpp"
#include "support/pty_program.hpp"
#include "support/temp_dir.hpp"

namespace tallix {
namespace {

using namespace std::chrono_literals;
using testing::PtyProgram;

constexpr auto WAIT = 20s;

std::string file_text(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The console with two Buzz! receivers (players 1-4 and 5-8) and a settings
// file of the moderator's.
class Match {
public:
    explicit Match(const std::string& settings) {
        settings_file_ = config_.path() / "tallix" / "settings.toml";
        std::filesystem::create_directories(settings_file_.parent_path());
        std::ofstream(settings_file_) << settings;
        const std::string socket = (config_.path() / "control.sock").string();
        cli = std::make_unique<PtyProgram>(
            std::vector<std::string>{testing::tallix_binary(), "--cli"},
            testing::program_env(socket, "buzz:/dev/hidraw0,buzz:/dev/hidraw1",
                                 {"XDG_CONFIG_HOME=" + config_.path().string()}));
        hid = std::make_unique<simhid::Client>(simhid::Client::connect(socket));
        EXPECT_TRUE(expect("[+] Buzz unit connected — players 5-8 ready."));
    }

    bool expect(const std::string& line, std::size_t count = 1) { return cli->wait_for(line + "\r\n", WAIT, count); }

    // Presses and releases the red button of `player` (1-8).
    void press(std::size_t player) {
        const simhid::UnitId unit = player <= 4 ? 1 : 2;
        hid->send_report(unit, simhid::buzz_report(simhid::buzz_red((player - 1) % 4)));
        hid->send_report(unit, simhid::buzz_report());
    }

    const std::filesystem::path& settings_file() const { return settings_file_; }

    std::unique_ptr<PtyProgram> cli;
    std::unique_ptr<simhid::Client> hid;

private:
    testing::TempDir config_;
    std::filesystem::path settings_file_;
};

TEST(TeamsEndToEnd, ReboundEveryTeamOutAndANewTossup) {
    Match match("[teams]\nlayout = \"units\"\nnames = [\"Rouge\", \"Bleu\"]\n");
    // Each step waits for its line before the next key, so that a press and
    // a key are never in flight together.
    match.press(2);
    ASSERT_TRUE(match.expect(">>> PLAYER 2 (Rouge) buzzed in! <<<   (others locked out — SPACE to reset)"));
    match.cli->type("x");
    ASSERT_TRUE(match.expect("--- Wrong: Rouge out for this tossup — the rest may buzz."));
    match.press(7);
    ASSERT_TRUE(match.expect(">>> PLAYER 7 (Bleu) buzzed in! <<<   (others locked out — SPACE to reset)"));
    match.cli->type("x");
    ASSERT_TRUE(match.expect("--- Everyone is out — SPACE for a new tossup."));
    match.cli->type(" ");
    ASSERT_TRUE(match.expect("New tossup — everyone may buzz."));
    match.press(3);
    ASSERT_TRUE(match.expect(">>> PLAYER 3 (Rouge) buzzed in! <<<   (others locked out — SPACE to reset)"));
    match.cli->type("q");
    ASSERT_EQ(match.cli->wait_exit(WAIT), 0);
    EXPECT_EQ(testing::count_of(match.cli->output(), "buzzed in"), 3u) << match.cli->output();
}

TEST(TeamsEndToEnd, TheLayoutKeyIsSavedAndABrokenKeyIsReportedOnce) {
    Match match("volume = 11\n[teams]\nlayout = \"pairs\"\n");
    EXPECT_EQ(testing::count_of(match.cli->output(), "line 3: unknown team layout \"pairs\""), 1u)
        << match.cli->output();
    match.cli->type("g");
    ASSERT_TRUE(match.expect("Teams: one team per unit — Team 1: players 1-4; Team 2: players 5-8."));
    ASSERT_TRUE(testing::eventually([&] { return file_text(match.settings_file()).find("'units'") != std::string::npos; },
                                    WAIT))
        << file_text(match.settings_file());
    EXPECT_NE(file_text(match.settings_file()).find("volume = 11"), std::string::npos);
    EXPECT_EQ(file_text(match.settings_file().string() + ".broken"), "volume = 11\n[teams]\nlayout = \"pairs\"\n");
    match.cli->type("q");
    ASSERT_EQ(match.cli->wait_exit(WAIT), 0);
}

}  // namespace
}  // namespace tallix
