// The rule timers on the shipped binary's terminal console: the end line
// comes at its time, and the warning tick and the end tone reach the audio
// output (SDL's disk driver) that far apart, each whole.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/build_paths.hpp"
#include "sound/chime.hpp"
#include "support/disk_audio.hpp"
#include "support/eventually.hpp"
#include "support/program_env.hpp"
#include "support/pty_program.hpp"
#include "support/temp_dir.hpp"

namespace tallix {
namespace {

using namespace std::chrono_literals;
using testing::PtyProgram;

constexpr auto WAIT = 20s;

// The terminal console with the timers' settings `timers` (the [timers] table).
std::unique_ptr<PtyProgram> console_with(const testing::TempDir& config, const std::string& timers,
                                         std::vector<std::string> extra = {}) {
    std::filesystem::create_directories(config.path() / "tallix");
    std::ofstream(config.path() / "tallix" / "settings.toml") << "[timers]\n" << timers;
    extra.push_back("XDG_CONFIG_HOME=" + config.path().string());
    auto cli = std::make_unique<PtyProgram>(std::vector<std::string>{testing::tallix_binary(), "--cli"},
                                            testing::program_env(testing::control_socket_path(), "", extra));
    EXPECT_TRUE(cli->wait_for("READY — waiting for a buzz...", WAIT));
    return cli;
}

TEST(TimersEndToEnd, TheEndLineComesAtItsTime) {
    testing::TempDir config;
    auto cli = console_with(config, "rules = \"custom\"\ntossup_seconds = 1\n");
    // Stamped before the key was written: the timer started after it, and
    // the end line was read after it was printed.
    const auto typed = cli->type("t");
    ASSERT_TRUE(cli->wait_line("Buzz timer: 1 second.", 1, WAIT)) << cli->output();
    const auto ended = cli->wait_line("TIME — buzz time is up.", 1, WAIT);
    ASSERT_TRUE(ended) << cli->output();
    // Never early; and well before anyone would call it late.
    EXPECT_GE(*ended - typed, 1s);
    EXPECT_LT(*ended - typed, 3s);
    cli->type("q");
    EXPECT_EQ(cli->wait_exit(WAIT), 0);
}

// Where the first sound after `from` begins: the mixer writes exact zeros
// while nothing plays.
std::size_t onset_after(const std::vector<float>& samples, std::size_t from) {
    while (from < samples.size() && samples[from] == 0.0f) ++from;
    return from;
}

TEST(TimersEndToEnd, TheWarningTickAndTheEndToneArePlayedWholeAtTheirTimes) {
    testing::TempDir config;
    const std::string audio = (config.path() / "played.raw").string();
    auto cli = console_with(config, "rules = \"custom\"\nbonus_seconds = 2\nbonus_warning_seconds = 1\n",
                            {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + audio});
    cli->type("b");
    ASSERT_TRUE(cli->wait_for("    1 second left.", WAIT)) << cli->output();
    ASSERT_TRUE(cli->wait_for("TIME — bonus time is up.", WAIT)) << cli->output();

    const std::vector<float> tick = render_notes(TIMER_TICK, TIMER_TICK_SECONDS);
    const std::vector<float> tone = render_notes(TIMER_END_TONE, TIMER_END_TONE_SECONDS);
    // A rendered sound opens with its attack, from a first sample of zero.
    std::vector<float> samples;
    std::size_t tick_at = 0;
    std::size_t tone_at = 0;
    // The disk driver writes at the pace of a sound card (slower on a busy
    // machine): wait until the tone is in the file whole.
    const bool whole = testing::eventually([&] {
        samples = testing::read_float_samples(audio);
        tick_at = onset_after(samples, 0) - onset_after(tick, 0);
        tone_at = onset_after(samples, tick_at + tick.size()) - onset_after(tone, 0);
        return tone_at < samples.size() && tone_at + tone.size() <= samples.size();
    }, WAIT, 100ms);
    ASSERT_TRUE(whole) << "the end tone was not played whole";
    cli->type("q");
    ASSERT_EQ(cli->wait_exit(WAIT), 0);

    // Mixed alone, each is exactly the sound rendered.
    EXPECT_TRUE(std::equal(tick.begin(), tick.end(), samples.begin() + static_cast<std::ptrdiff_t>(tick_at)));
    EXPECT_TRUE(std::equal(tone.begin(), tone.end(), samples.begin() + static_cast<std::ptrdiff_t>(tone_at)));
    // The tone a second after the tick, counted in samples. A busy machine
    // makes the disk driver fall behind the wall clock, never run ahead of
    // it, so only the upper bound is firm here; the lines' own times are
    // checked above.
    const double apart = static_cast<double>(tone_at - tick_at) / SAMPLE_RATE;
    EXPECT_GT(apart, static_cast<double>(tick.size()) / SAMPLE_RATE);
    EXPECT_LT(apart, 1.5);
}

}  // namespace
}  // namespace tallix
