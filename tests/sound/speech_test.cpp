#include "sound/io/speech.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/captured_stderr.hpp"
#include "support/eventually.hpp"
#include "support/proc_reader.hpp"
#include "controllers/open_paths.hpp"
#include "game/game.hpp"
#include "game/steady_clock.hpp"
#include "support/scoped_env.hpp"
#include "support/temp_dir.hpp"

namespace tallix {
namespace {

using testing::CapturedStderr;
using testing::ScopedEnv;
using testing::TempDir;
using testing::children_of_this_process;
using testing::eventually;

constexpr std::chrono::milliseconds CHILDREN_LIMIT(10'000);

// A PATH holding only stand-ins for the speech programs; each stand-in
// appends "name|argument count|first argument" to one record file.
class SpeechTest : public ::testing::Test {
protected:
    void install(const std::string& program) {
        const auto script = bin_ / program;
        std::ofstream(script) << "#!/bin/sh\nprintf '%s|%s|%s\\n' '" << program << "' \"$#\" \"$1\" >> '"
                              << record_.string() << "'\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }

    // Every line recorded, sorted, once `expected` lines are there (the
    // programs start on the launcher's thread, after speak() has returned)
    // and every started program has ended and been collected.
    std::vector<std::string> recorded(std::size_t expected) {
        eventually([&] { return lines().size() >= expected; }, CHILDREN_LIMIT);
        EXPECT_TRUE(eventually([] { return children_of_this_process().empty(); }, CHILDREN_LIMIT))
            << "children left: " << ::testing::PrintToString(children_of_this_process());
        std::vector<std::string> sorted = lines();
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }

    std::vector<std::string> lines() const {
        std::vector<std::string> read;
        std::ifstream in(record_);
        for (std::string line; std::getline(in, line);) read.push_back(line);
        return read;
    }

    TempDir dir_;
    std::filesystem::path bin_ = [this] {
        std::filesystem::create_directory(dir_.path() / "bin");
        return dir_.path() / "bin";
    }();
    std::filesystem::path record_ = dir_.path() / "record";
    ScopedEnv path_{"PATH", bin_.string()};
};

struct FallbackCase {
    const char* name;
    std::vector<std::string> installed;
    std::string expected_program;

    friend void PrintTo(const FallbackCase& value, std::ostream* out) { *out << value.name; }
};

class SpeechProgramChoice : public SpeechTest, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(SpeechProgramChoice, FirstAvailableProgramSpeaksTheTextAsOneArgument) {
    for (const std::string& program : GetParam().installed) install(program);
    SystemSpeech speech;
    speech.speak(12, "12 Player");
    EXPECT_EQ(recorded(1), std::vector<std::string>{GetParam().expected_program + "|1|12 Player"});
}

INSTANTIATE_TEST_SUITE_P(, SpeechProgramChoice,
                         ::testing::Values(FallbackCase{"say_first", {"say", "spd-say", "espeak-ng"}, "say"},
                                           FallbackCase{"then_spd_say", {"spd-say", "espeak-ng"}, "spd-say"},
                                           FallbackCase{"then_espeak_ng", {"espeak-ng"}, "espeak-ng"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The speech program gives way to the threads that judge presses: it runs
// in the idle scheduling class (policy 5 in /proc/PID/stat) from its start.
TEST_F(SpeechTest, SpeechRunsInTheIdleSchedulingClass) {
    const auto script = bin_ / "say";
    std::ofstream(script) << "#!/bin/sh\n/usr/bin/cut -d' ' -f41 /proc/$$/stat >> '" << record_.string() << "'\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);

    SystemSpeech speech;
    speech.speak(1, "1 Player");
    EXPECT_EQ(recorded(1), std::vector<std::string>{"5"});
}

// One text at a time, each in a process of its own that is collected when
// it ends: the next starts only then.
TEST_F(SpeechTest, EachTextIsSpokenOnceTheOneBeforeHasEndedAndNoneIsLeftBehind) {
    const auto script = bin_ / "say";
    std::ofstream(script) << "#!/bin/sh\necho \"start $1\" >> '" << record_.string() << "'\nsleep 0.2\necho \"end $1\" >> '"
                          << record_.string() << "'\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    SystemSpeech speech;
    for (std::uint64_t player : {1, 2, 3}) speech.speak(player, fmt::format("{} Player", player));
    recorded(6);
    EXPECT_EQ(lines(), (std::vector<std::string>{"start 1 Player", "end 1 Player", "start 2 Player", "end 2 Player",
                                                 "start 3 Player", "end 3 Player"}));
}

// A missing program is skipped without a word, and the launcher goes on
// with the next text: once a program is there, it speaks.
TEST_F(SpeechTest, MissingProgramIsSilentAndTheNextTextStillSpeaks) {
    CapturedStderr stderr_text(dir_.path() / "stderr.txt");
    SystemSpeech speech;
    speech.speak(5, "5 Player");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(recorded(0).empty());
    install("say");
    speech.speak(6, "6 Player");
    EXPECT_EQ(recorded(1), std::vector<std::string>{"say|1|6 Player"});
    EXPECT_EQ(stderr_text.finish(), "");
}

struct FailureCase {
    const char* name;
    const char* broken_say;  // the script installed as `say`, or none
    std::string reason;

    friend void PrintTo(const FailureCase& value, std::ostream* out) { *out << value.name; }
};

class SpeechFailure : public SpeechTest, public ::testing::WithParamInterface<FailureCase> {};

// The first text that cannot be spoken is reported, with why; the ones
// after it are not.
TEST_P(SpeechFailure, IsReportedOnceWithItsReason) {
    if (GetParam().broken_say) {
        const auto script = bin_ / "say";
        std::ofstream(script) << GetParam().broken_say;
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }
    auto [sender, failures] = make_channel<AppEvent>();
    SystemSpeech speech(sender);
    speech.speak(1, "1 Player");
    speech.speak(2, "2 Player");
    Received<AppEvent> first = failures.recv_timeout(CHILDREN_LIMIT);
    ASSERT_TRUE(first.value);
    const auto* unavailable = std::get_if<event::SpeechUnavailable>(&*first.value);
    ASSERT_NE(unavailable, nullptr);
    EXPECT_EQ(unavailable->reason, GetParam().reason);
    EXPECT_FALSE(failures.recv_timeout(std::chrono::milliseconds(300)).value);
}

INSTANTIATE_TEST_SUITE_P(, SpeechFailure,
                         ::testing::Values(FailureCase{"none_installed", nullptr, "no say, spd-say or espeak-ng found"},
                                           FailureCase{"say_cannot_start", "#!/nonexistent/interpreter\n",
                                                       "say: no such file or directory"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpeechTest, GameSpeaksOnlyWhileAnnouncing) {
    install("say");
    GameServices services;
    services.speech = std::make_shared<SystemSpeech>();
    services.clock = std::make_shared<SteadyClock>();
    Game game(Sender<AppEvent>{}, std::make_shared<OpenPaths>(), std::move(services), Mode::Check);

    game.announce_num(false, 12);
    game.announce_num(true, 7);
    EXPECT_EQ(recorded(1), std::vector<std::string>{"say|1|7 Player"});
}

}  // namespace
}  // namespace tallix
