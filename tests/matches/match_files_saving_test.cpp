// The match files on disk: written whole into the user's own folder (named in
// several scripts), the unfinished match found again at the next start, a
// damaged file left alone and never written over, and a folder that cannot
// be written said once. Runs on Linux and under Wine.

#include "matches/io/match_files.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "settings/io/settings_location.hpp"
#include "support/file_contents.hpp"
#include "support/user_folder.hpp"

namespace tallix {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

const Side RED{0, 0};
const Side BLUE{1, 0};

MatchRecord match_in_progress(bool finished = false) {
    MatchSetup setup{scoring_of(TimerRules::Acf, {}), "ACF", {{RED, "Équipe"}, {BLUE, "Ночь"}}, {}, {}};
    setup.started = sys_days(year(2026) / December / 18) + hours(9) + minutes(41);
    setup.players = {{1, "Zoë", RED, 1}, {5, "Player 5", BLUE, 1}};
    Match match(setup);
    match.buzz(1, setup.started + seconds(20), false);
    match.correct(false);
    match.bonus(2);
    return MatchRecord{match.setup(), match.entries(), 0, finished};
}

// The names in the folder, sorted.
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::u8string name = entry.path().filename().u8string();
        names.emplace_back(name.begin(), name.end());
    }
    std::sort(names.begin(), names.end());
    return names;
}

fs::path named(const fs::path& folder, const std::string& name) {
    return folder / fs::path(std::u8string(name.begin(), name.end()));
}

// Saves the snapshots and waits for the files, as quitting does.
void save_all(const fs::path& folder, std::vector<MatchSnapshot> snapshots, Sender<AppEvent> failures = {}) {
    MatchFiles files(folder, std::move(failures));
    for (MatchSnapshot& snapshot : snapshots) files.save(std::move(snapshot));
}

TEST(MatchFiles, WrittenInTheUsersOwnFolderAndFoundAgainUnfinished) {
    testing::ScratchFolder scratch;
#ifdef _WIN32
    testing::FolderInEnvironment environment(L"LOCALAPPDATA", scratch.path());
#else
    testing::FolderInEnvironment environment("XDG_DATA_HOME", scratch.path());
#endif
    const auto folder = matches_folder_path();
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(folder->parent_path().parent_path(), scratch.path());

    save_all(*folder, {{1, match_in_progress(), ""}});
    const auto names = names_in(*folder);
    ASSERT_EQ(names.size(), 3u);
    const std::string base = names[0].substr(0, names[0].size() - 5);
    EXPECT_EQ(names, (std::vector<std::string>{base + ".html", base + ".qbj", base + ".tallix"}));
    EXPECT_TRUE(base.starts_with("2026-12-18 ")) << base;
    EXPECT_TRUE(base.ends_with(" Équipe vs Ночь")) << base;
    EXPECT_NE(testing::file_contents(named(*folder, base + ".qbj")).find("\"Équipe\""), std::string::npos);

    const auto unfinished = find_unfinished_match(*folder);
    ASSERT_TRUE(unfinished.has_value());
    EXPECT_EQ(unfinished->name, base);
    EXPECT_EQ(unfinished->record.round, 1u);
    EXPECT_EQ(unfinished->record.entries, match_in_progress().entries);

    // Ended, it is no longer offered.
    save_all(*folder, {{1, match_in_progress(true), base}});
    EXPECT_EQ(names_in(*folder).size(), 3u) << "the match keeps its files";
    EXPECT_FALSE(find_unfinished_match(*folder).has_value());
}

TEST(MatchFiles, ADamagedFileIsNeitherOfferedNorWrittenOver) {
    testing::ScratchFolder scratch;
    save_all(scratch.path(), {{1, match_in_progress(), ""}});
    const std::vector<std::string> first = names_in(scratch.path());
    ASSERT_EQ(first.size(), 3u);
    const fs::path damaged = named(scratch.path(), first[2]);
    std::ofstream(damaged, std::ios::binary | std::ios::trunc) << "tallix-match\t1\nscore\tnonsense\n";
    EXPECT_FALSE(find_unfinished_match(scratch.path()).has_value());

    // The same teams at the same minute, in the next run: files of their own.
    save_all(scratch.path(), {{1, match_in_progress(), ""}});
    const std::vector<std::string> both = names_in(scratch.path());
    ASSERT_EQ(both.size(), 6u);
    EXPECT_EQ(testing::file_contents(damaged), "tallix-match\t1\nscore\tnonsense\n");
    const auto unfinished = find_unfinished_match(scratch.path());
    ASSERT_TRUE(unfinished.has_value());
    EXPECT_EQ(unfinished->name, first[2].substr(0, first[2].size() - 7) + " (2)");
    EXPECT_EQ(unfinished->record.round, 2u) << "the second match begun that day";
}

TEST(MatchFiles, AFolderThatCannotBeWrittenIsSaidOnce) {
    testing::ScratchFolder scratch;
    const fs::path in_the_way = scratch.path() / "matches";
    std::ofstream(in_the_way) << "a file where the folder should be\n";
    auto [sender, failures] = make_channel<AppEvent>();
    save_all(in_the_way, {{1, match_in_progress(), ""}, {2, match_in_progress(), ""}}, sender);
    sender = {};
    std::vector<std::string> reasons;
    for (auto next = failures.try_recv(); next.value; next = failures.try_recv()) {
        if (const auto* unsaved = std::get_if<event::MatchUnsaved>(&*next.value)) reasons.push_back(unsaved->reason);
    }
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_NE(reasons[0].find("Zoë Ström"), std::string::npos) << reasons[0];
}

}  // namespace
}  // namespace tallix
