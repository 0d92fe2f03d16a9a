// The About window's link: the desktop's opener is started with a clean
// signal state, whatever the console blocks and ignores for itself.

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <csignal>

#include <filesystem>
#include <thread>

#include "support/build_paths.hpp"
#include "console/window/platform/sdl_window_commands.hpp"
#include "support/eventually.hpp"
#include "support/file_contents.hpp"
#include "support/scoped_env.hpp"
#include "support/temp_dir.hpp"

namespace tallix {
namespace {

using testing::ScopedEnv;
using testing::TempDir;

// What the program does to its main thread before any other thread starts.
class ConsoleSignalState {
public:
    ConsoleSignalState() {
        sigset_t termination;
        sigemptyset(&termination);
        for (int signal : {SIGTERM, SIGHUP, SIGINT}) sigaddset(&termination, signal);
        pthread_sigmask(SIG_BLOCK, &termination, &saved_mask_);
        saved_pipe_ = std::signal(SIGPIPE, SIG_IGN);
    }
    ~ConsoleSignalState() {
        std::signal(SIGPIPE, saved_pipe_);
        pthread_sigmask(SIG_SETMASK, &saved_mask_, nullptr);
    }
    ConsoleSignalState(const ConsoleSignalState&) = delete;
    ConsoleSignalState& operator=(const ConsoleSignalState&) = delete;

private:
    sigset_t saved_mask_{};
    void (*saved_pipe_)(int) = SIG_DFL;
};

std::string wait_for_file(const std::filesystem::path& file) {
    testing::eventually([&] { return std::filesystem::exists(file); }, std::chrono::seconds(20));
    return testing::file_contents(file);
}

TEST(UrlOpener, BrowserStartsWithNoSignalBlockedOrIgnored) {
    TempDir dir;
    std::filesystem::copy_file(testing::signal_report(), dir.path() / "xdg-open");
    const auto report = dir.path() / "report";
    const ScopedEnv path("PATH", dir.path().string());
    const ScopedEnv report_file("SIGNAL_REPORT_FILE", report.string());

    const ConsoleSignalState console;
    SdlWindowCommands commands(nullptr);
    commands.open_url("https://tallix.example.org");
    EXPECT_EQ(wait_for_file(report),
              "SigBlk:\t0000000000000000\n"
              "SigIgn:\t0000000000000000\n"
              "arg: https://tallix.example.org\n");
}

}  // namespace
}  // namespace tallix
