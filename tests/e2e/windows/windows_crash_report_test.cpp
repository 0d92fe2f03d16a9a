// A crash of a Windows program under Wine, as a user would send it in: the
// report that the crash guard leaves in %LOCALAPPDATA%\Tallix names its
// frames by module and offset, and scripts/windows/resolve-crash-report
// turns those of the program into functions and source lines from the
// build's debugging information. The next start of tallix.exe says where
// the report is, once. (Wine sets %LOCALAPPDATA% from its prefix, whatever
// the environment says: the test uses the prefix's own and runs alone.)

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>

#include "support/build_paths.hpp"
#include "support/wine_program.hpp"
#include "support/xvfb_session.hpp"

namespace tallix {
namespace {

using namespace std::chrono_literals;
using testing::WineProgram;

constexpr auto WAIT = 30s;

// %LOCALAPPDATA%\Tallix of the tree's Wine prefix, whose profile Wine names
// after the Linux user; empty for the time of the test.
class ReportFolder {
public:
    ReportFolder() {
        const passwd* user = getpwuid(getuid());
        path_ = testing::windows_build().wine_prefix / "drive_c" / "users" / (user ? user->pw_name : "root") /
                "AppData" / "Local" / "Tallix";
        std::filesystem::remove_all(path_);
    }
    ~ReportFolder() { std::filesystem::remove_all(path_); }
    ReportFolder(const ReportFolder&) = delete;
    ReportFolder& operator=(const ReportFolder&) = delete;

    // The crash report in it, if any.
    std::filesystem::path report() const {
        std::error_code missing;
        for (const auto& entry : std::filesystem::directory_iterator(path_, missing)) {
            if (entry.path().filename().string().starts_with("crash-")) return entry.path();
        }
        return {};
    }

private:
    std::filesystem::path path_;
};

TEST(WindowsCrashReport, FramesResolveToTheProgramsSourceAndTheNextStartNamesTheReport) {
    const ReportFolder reports;
    const auto crashing = testing::windows_build().tests / "process" / "crashing_program.exe";
    WineProgram crash(crashing.string(), {"fault"});
    EXPECT_EQ(crash.wait_exit(WAIT), 70);
    const std::filesystem::path report = reports.report();
    ASSERT_FALSE(report.empty()) << crash.terminal_output();

    const auto resolved =
        testing::run_tool({testing::source_root() + "/scripts/windows/resolve-crash-report", report.string(), crashing.parent_path().string()}, "");
    EXPECT_EQ(resolved.status, 0);
    // The faulting function first, then main, which called it.
    EXPECT_TRUE(std::regex_search(
        resolved.out,
        std::regex(R"(#0 crashing_program\.exe\+0x[0-9a-f]+  .*write_through_null.* at .*crashing_program_windows\.cpp:\d+)")))
        << resolved.out;
    EXPECT_TRUE(std::regex_search(
        resolved.out, std::regex(R"(#1 crashing_program\.exe\+0x[0-9a-f]+  main at .*crashing_program_windows\.cpp:\d+)")))
        << resolved.out;

    const std::string named = "A report of it is in C:\\users\\";
    WineProgram first("tallix.exe", {"--version"});
    EXPECT_EQ(first.wait_exit(WAIT), 0);
    EXPECT_NE(first.errors().find(named), std::string::npos) << first.terminal_output();
    EXPECT_NE(first.errors().find(report.filename().string()), std::string::npos) << first.terminal_output();
    WineProgram second("tallix.exe", {"--version"});
    EXPECT_EQ(second.wait_exit(WAIT), 0);
    EXPECT_EQ(second.errors().find("A report of it is in"), std::string::npos) << second.terminal_output();
}

}  // namespace
}  // namespace tallix
