#include "launcher/executable_search.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/scoped_env.hpp"
#include "support/temp_dir.hpp"

namespace tallix {
namespace {

namespace fs = std::filesystem;

void make_file(const fs::path& path, fs::perms permissions) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "#!/bin/sh\n";
    fs::permissions(path, permissions);
}

TEST(FindOnPath, TakesTheFirstExecutableFileInPathOrder) {
    testing::TempDir dir;
    const fs::path not_executable = dir.path() / "a" / "say";
    const fs::path a_directory = dir.path() / "b" / "say";
    const fs::path found = dir.path() / "c" / "say";
    const fs::path later = dir.path() / "d" / "say";
    make_file(not_executable, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_directories(a_directory);
    make_file(found, fs::perms::owner_all);
    make_file(later, fs::perms::owner_all);
    const std::string path = (dir.path() / "missing").string() + ":" + (dir.path() / "a").string() + ":" +
                             (dir.path() / "b").string() + ":" + (dir.path() / "c").string() + ":" +
                             (dir.path() / "d").string();
    testing::ScopedEnv env("PATH", path);

    EXPECT_EQ(find_on_path("say"), found.string());
    EXPECT_EQ(find_on_path("spd-say"), std::nullopt);
}

}  // namespace
}  // namespace tallix
