// The settings file on disk: found through the environment, written off the
// caller's thread into folders it makes, read back the same, a broken file
// kept before the first save over it, and a failed save said once. Runs on
// Linux and under Wine, in a folder named in several scripts.

#include "settings/io/settings_store.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "settings/io/settings_location.hpp"
#include "support/user_folder.hpp"

namespace tallix {
namespace {

namespace fs = std::filesystem;
using testing::ScratchFolder;

// The path with `suffix` added to its name. Built on the path itself: its
// narrow string is UTF-8 under Windows, which a narrow path does not read as.
fs::path with_suffix(fs::path path, const char* suffix) {
    path += suffix;
    return path;
}

// Points the settings at `folder` the way a user's environment does.
class SettingsFolderInEnvironment : public testing::FolderInEnvironment {
public:
#ifdef _WIN32
    explicit SettingsFolderInEnvironment(const fs::path& folder) : FolderInEnvironment(L"APPDATA", folder) {}
#else
    explicit SettingsFolderInEnvironment(const fs::path& folder) : FolderInEnvironment("XDG_CONFIG_HOME", folder) {}
#endif
};

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_text(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

Settings some_settings() {
    Settings settings;
    settings.announce = false;
    settings.teams = {TeamLayout::Units, {"Équipe", "Ночь"}, {}};
    return settings;
}

TEST(SettingsStore, RoundTripThroughTheUsersOwnFolder) {
    ScratchFolder scratch;
    SettingsFolderInEnvironment environment(scratch.path());
    const auto path = settings_file_path();
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(path->parent_path().parent_path(), scratch.path());
    EXPECT_EQ(path->filename(), fs::path("settings.toml"));

    const LoadedSettings missing = load_settings(*path);
    EXPECT_TRUE(missing.problems.empty()) << "a missing file is no problem";
    EXPECT_EQ(missing.settings, Settings{});
    {
        auto [sender, failures] = make_channel<AppEvent>();
        SettingsWriter writer(*path, missing, sender);
        writer.save(Settings{});
        writer.save(some_settings());
    }
    const LoadedSettings loaded = load_settings(*path);
    EXPECT_TRUE(loaded.problems.empty());
    EXPECT_EQ(loaded.settings, some_settings());
    EXPECT_FALSE(fs::exists(with_suffix(*path, ".new")));
}

TEST(SettingsStore, ABrokenFileIsKeptBeforeTheFirstSaveOverIt) {
    ScratchFolder scratch;
    const fs::path path = scratch.path() / "settings.toml";
    write_text(path, "announce = maybe\n");
    const LoadedSettings broken = load_settings(path);
    ASSERT_EQ(broken.problems.size(), 1u);
    EXPECT_NE(broken.problems[0].find(", line 1: not a TOML file"), std::string::npos) << broken.problems[0];
    EXPECT_NE(broken.problems[0].find("Zoë Ström"), std::string::npos) << "the message names the file";

    write_text(with_suffix(path, ".broken"), "an older broken file\n");
    {
        auto [sender, failures] = make_channel<AppEvent>();
        SettingsWriter writer(path, broken, sender);
        writer.save(some_settings());
    }
    EXPECT_EQ(read_text(with_suffix(path, ".broken")), "announce = maybe\n");
    EXPECT_EQ(load_settings(path).settings, some_settings());

    // A file without problems is saved over without keeping anything.
    const LoadedSettings good = load_settings(path);
    {
        auto [sender, failures] = make_channel<AppEvent>();
        SettingsWriter writer(path, good, sender);
        writer.save(Settings{});
    }
    EXPECT_EQ(read_text(with_suffix(path, ".broken")), "announce = maybe\n");
}

TEST(SettingsStore, AFailedSaveIsSaidOnceAndNothingElseIsTouched) {
    ScratchFolder scratch;
    // A file where the settings' folder should be: no folder can be made.
    write_text(scratch.path() / "tallix", "not a folder\n");
    const fs::path path = scratch.path() / "tallix" / "settings.toml";
    auto [sender, failures] = make_channel<AppEvent>();
    {
        SettingsWriter writer(path, load_settings(path), sender);
        writer.save(some_settings());
        writer.save(Settings{});
    }
    std::vector<std::string> reasons;
    while (auto event = failures.try_recv().value) {
        if (auto* unsaved = std::get_if<event::SettingsUnsaved>(&*event)) reasons.push_back(unsaved->reason);
    }
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_NE(reasons[0].find("settings.toml"), std::string::npos) << reasons[0];
    EXPECT_EQ(read_text(scratch.path() / "tallix"), "not a folder\n");
}

}  // namespace
}  // namespace tallix
