// The judging log's file: every entry is in it once the log is gone, and it
// stays small whether or not the older entries can be kept.

#include "settings/io/judging_log_file.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fstream>

#include "support/file_contents.hpp"
#include "support/user_folder.hpp"

namespace tallix {
namespace {

using testing::ScratchFolder;

TEST(JudgingLogFile, EveryEntryIsInTheFileOnceTheLogIsGone) {
    ScratchFolder dir;
    const auto path = dir.path() / "judging.log";
    {
        JudgingLogFile log(path);
        for (int entry = 0; entry < 200; ++entry) log.record(fmt::format("Tossup {}\n", entry));
    }
    const std::string text = testing::file_contents(path);
    EXPECT_NE(text.find("Tossup 0\n"), std::string::npos);
    EXPECT_NE(text.find("Tossup 199\n"), std::string::npos);
}

TEST(JudgingLogFile, PastItsSizeItStartsAfreshKeepingTheOlderFileOrNot) {
    for (const bool older_can_be_kept : {true, false}) {
        ScratchFolder dir;
        const auto path = dir.path() / "judging.log";
        std::ofstream(path) << std::string(JudgingLogFile::MAX_BYTES + 1, 'x');
        // A folder where the older file would go: it cannot be replaced.
        if (!older_can_be_kept) std::filesystem::create_directories(dir.path() / "judging.log.old" / "in the way");
        { JudgingLogFile(path).record("Tossup 1\n"); }
        EXPECT_LT(std::filesystem::file_size(path), 100u) << older_can_be_kept;
        EXPECT_NE(testing::file_contents(path).find("Tossup 1\n"), std::string::npos);
        EXPECT_EQ(std::filesystem::is_regular_file(dir.path() / "judging.log.old"), older_can_be_kept);
    }
}

}  // namespace
}  // namespace tallix
