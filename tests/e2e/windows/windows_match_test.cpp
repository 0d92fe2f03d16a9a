// A match kept by the Windows program under Wine, for a Windows user whose
// name, and so whose profile folder, is in several scripts: the rulings'
// lines in UTF-8, and the three files in %LOCALAPPDATA%\Tallix\matches named
// by the teams, whose names are not ASCII either.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sim_hid/input_reports.hpp"
#include "support/file_contents.hpp"
#include "support/wine_program.hpp"

namespace tallix {
namespace {

using namespace std::chrono_literals;
using testing::WineProgram;

constexpr auto WAIT = 30s;
const std::string USER = "Zo\xC3\xAB Str\xC3\xB6m \xE2\x80\x94 \xE5\xAD\xA6\xE6\xA0\xA1";  // Zoë Ström — 学校
const std::string RED = "\xC3\x89quipe";                                              // Équipe
const std::string BLUE = "\xD0\x9D\xD0\xBE\xD1\x87\xD1\x8C";                          // Ночь
const std::string ZOE = "Zo\xC3\xAB";
const std::string DASH = " \xE2\x80\x94 ";

std::vector<std::string> names_in(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code missing;
    for (const auto& entry : std::filesystem::directory_iterator(folder, missing)) {
        const std::u8string name = entry.path().filename().u8string();
        names.emplace_back(name.begin(), name.end());
    }
    std::sort(names.begin(), names.end());
    return names;
}

void press(WineProgram& console, simhid::UnitId unit, std::size_t handset) {
    ASSERT_TRUE(console.units().send_report_and_wait_taken(unit, simhid::buzz_report(simhid::buzz_red(handset)), WAIT));
    ASSERT_TRUE(console.units().send_report_and_wait_taken(unit, simhid::buzz_report(), WAIT));
}

TEST(WindowsMatch, KeptInTheFoldersOfAUserNamedInSeveralScripts) {
    const testing::WineUser user(USER);
    const std::filesystem::path roaming = user.profile() / "AppData" / "Roaming" / "Tallix";
    const std::filesystem::path matches = user.profile() / "AppData" / "Local" / "Tallix" / "matches";
    std::filesystem::remove_all(roaming);
    std::filesystem::remove_all(matches);
    std::filesystem::create_directories(roaming);
    std::ofstream(roaming / "settings.toml", std::ios::binary)
        << "[teams]\nlayout = \"units\"\nnames = [\"" << RED << "\", \"" << BLUE << "\"]\n"
        << "[timers]\nrules = \"acf\"\n[players]\n1 = \"" << ZOE << "\"\n";

    WineProgram console("tallix.exe", {"--cli"},
                        "buzz:\\\\?\\HID#VID_054C&PID_1000#1,buzz:\\\\?\\HID#VID_054C&PID_1000#2", user.env());
    ASSERT_TRUE(console.units().wait_for_open(1, WAIT) && console.units().wait_for_open(2, WAIT))
        << console.terminal_output();
    const auto expect_line = [&](const std::string& line) {
        EXPECT_TRUE(console.wait_for(line + "\r\n", WAIT)) << "waited for: " << line << "\n" << console.output();
    };

    console.type("n");
    expect_line("Match started: " + RED + " vs " + BLUE + DASH + "ACF rules (10/-5, bonuses 3x10, 20 tossups).");
    // 1: Zoë, two parts.
    press(console, 1, 0);
    console.type("c");
    expect_line("--- Correct: " + ZOE + " (" + RED + ") +10. Bonus for " + RED + ": keys 0-3.");
    console.type("2");
    expect_line("--- Bonus: " + RED + " 20 (2 of 3 parts).");
    console.type(" ");
    // 2: Ночь interrupts wrongly; Player 2 takes the rebound; a bonus of
    // none undone and scored again as three.
    press(console, 2, 0);
    console.type("x");
    expect_line("    Interruption: " + BLUE + " -5 (I if the question had been read).");
    press(console, 1, 1);
    console.type("c");
    expect_line("--- Correct: Player 2 (" + RED + ") +10. Bonus for " + RED + ": keys 0-3.");
    console.type("0");
    console.type("u");
    expect_line("Undone: the bonus on tossup 2 (0 parts).");
    console.type("3");
    expect_line("Score: " + RED + " 70, " + BLUE + " -5" + DASH + "tossup 2");
    console.type("e");
    expect_line("Match ended: " + RED + " 70, " + BLUE + " -5" + DASH + RED + " wins.");
    console.type("q");
    EXPECT_EQ(console.wait_exit(WAIT), 0) << console.terminal_output();

    const std::vector<std::string> files = names_in(matches);
    ASSERT_EQ(files.size(), 3u) << console.output();
    const std::string name = files[0].substr(0, files[0].size() - 5);
    EXPECT_TRUE(name.ends_with(" " + RED + " vs " + BLUE)) << name;
    EXPECT_EQ(files, (std::vector<std::string>{name + ".html", name + ".qbj", name + ".tallix"}));
    const auto file = [&](const std::string& extension) {
        const std::string whole = name + extension;
        return testing::file_contents(matches / std::filesystem::path(std::u8string(whole.begin(), whole.end())));
    };
    EXPECT_NE(file(".qbj").find("\"name\":\"" + ZOE + "\""), std::string::npos) << file(".qbj");
    EXPECT_NE(file(".html").find(ZOE), std::string::npos);
    std::filesystem::remove_all(roaming);
    std::filesystem::remove_all(matches);
}

}  // namespace
}  // namespace tallix
