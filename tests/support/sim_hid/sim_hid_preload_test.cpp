// The preload library in a separate program linked against the real HIDAPI,
// driven the way end-to-end tests drive the shipped binary.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sim_hid/input_reports.hpp"
#include "support/build_paths.hpp"
#include "sim_hid/sim_hid_client.hpp"

extern char** environ;

namespace {

using namespace std::chrono_literals;

// The probe, run with extra environment entries; its stdout is collected.
class Probe {
public:
    explicit Probe(const std::vector<std::string>& extra_environment) {
        std::vector<std::string> entries(extra_environment);
        for (char** entry = environ; *entry != nullptr; ++entry) entries.emplace_back(*entry);
        std::vector<char*> environment;
        for (auto& entry : entries) environment.push_back(entry.data());
        environment.push_back(nullptr);

        int pipe_ends[2];
        int input_ends[2];
        if (pipe(pipe_ends) != 0 || pipe(input_ends) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
        posix_spawn_file_actions_adddup2(&actions, input_ends[0], STDIN_FILENO);
        posix_spawn_file_actions_addclose(&actions, input_ends[1]);
        std::string program = tallix::testing::sim_hid_probe();
        char* arguments[] = {program.data(), nullptr};
        const int error = posix_spawn(&pid_, program.c_str(), &actions, nullptr, arguments, environment.data());
        posix_spawn_file_actions_destroy(&actions);
        close(pipe_ends[1]);
        close(input_ends[0]);
        output_ = pipe_ends[0];
        input_ = input_ends[1];
        if (error != 0) throw std::runtime_error("cannot start " + program);
    }

    ~Probe() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(output_);
        if (input_ >= 0) close(input_);
    }

    // Waits for the exit; the exit status, or -1 for a death by signal.
    int finish() {
        // The probe stays until its input closes, so that it is still there to
        // answer the last control command the test sent.
        close(input_);
        input_ = -1;
        char chunk[512];
        ssize_t count;
        while ((count = read(output_, chunk, sizeof chunk)) > 0) text_.append(chunk, static_cast<std::size_t>(count));
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    const std::string& output() const { return text_; }

private:
    pid_t pid_ = -1;
    int output_ = -1;
    int input_ = -1;
    std::string text_;
};

class PreloadedLayer : public ::testing::Test {
protected:
    void TearDown() override { std::filesystem::remove(socket_path_); }

    const std::string socket_path_ =
        (std::filesystem::temp_directory_path() / ("sim-hid-preload-" + std::to_string(getpid()) + ".sock")).string();
};

TEST_F(PreloadedLayer, StandsInForTheRealLibraryAndIsDrivenOverTheSocket) {
    Probe probe(simhid::preload_environment(socket_path_, "buzz:/dev/hidraw5"));
    auto client = simhid::Client::connect(socket_path_, 60s);

    // Units named at start get ids from 1 in the order given.
    ASSERT_EQ(client.plugged_units(), std::vector<simhid::UnitId>{1});
    ASSERT_TRUE(client.wait_for_open(1, 60s));
    const auto press = simhid::buzz_report(simhid::buzz_red(2));
    EXPECT_EQ(client.send_report(1, press), 1u);
    ASSERT_TRUE(client.wait_for_lamp_writes(1, 1, 60s));
    const auto writes = client.lamp_writes(1);
    EXPECT_EQ(writes[0].bytes, press);
    EXPECT_LE(client.sent_reports(1)[0].time, writes[0].time);
    // Echoed, then read again: taken.
    EXPECT_TRUE(client.wait_for_taken(1, 1, 60s));
    EXPECT_EQ(client.total_opens(1), 1u);
    EXPECT_EQ(client.init_count(), 1u);
    client.unplug(1);

    EXPECT_EQ(probe.finish(), 0);
    EXPECT_EQ(probe.output(),
              "found 054c:1000 /dev/hidraw5\n"
              "echoed 5 bytes\n"
              "gone: hid_read_timeout: unexpected poll error (device disconnected)\n");
}

TEST_F(PreloadedLayer, InitFailsWithTheTextFromTheEnvironment) {
    auto environment = simhid::preload_environment(socket_path_);
    environment.emplace_back("TALLIX_SIM_HID_INIT_ERROR=Couldn't open the HID subsystem");
    Probe probe(environment);
    EXPECT_EQ(probe.finish(), 1);
    EXPECT_EQ(probe.output(), "hid_init failed: Couldn't open the HID subsystem\n");
}

}  // namespace
