// The mixer output over a stand-in audio layer whose outputs the test opens,
// refuses and takes away, and over SDL's own layer for what SDL reports.

#include "sound/io/mixer_output.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "support/scoped_env.hpp"
#include "sound/io/sdl_audio_devices.hpp"
#include "support/eventually.hpp"

namespace tallix {
namespace {

using namespace std::chrono_literals;
using testing::ScopedEnv;
using Clock = std::chrono::steady_clock;
using DeviceId = AudioDevices::DeviceId;

constexpr auto RETRY = 100ms;
constexpr auto PATIENCE = 10s;

// What the stand-in layer did, shared with the test after the output owns it.
struct Outputs {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Clock::time_point> attempts;
    std::vector<DeviceId> closed;
    DeviceId open_now = 0;
    DeviceId next_id = 1;
    bool opens_fail = false;
    // Every output goes away before its opening has returned.
    bool die_at_once = false;
    // Stands in for the lock an audio thread holds while it mixes; guards `voices`.
    std::mutex audio_thread;
    VoiceMixer* voices = nullptr;
    std::mutex watch;
    std::function<void(DeviceId)> lost;

    // Takes the output away, as an unplugged headset does.
    void lose(DeviceId id) {
        std::lock_guard lock(watch);
        if (lost) lost(id);
    }

    template <class Predicate>
    bool eventually(Predicate holds) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, PATIENCE, [&] { return holds(); });
    }

    std::size_t playing() {
        std::lock_guard lock(audio_thread);
        return voices ? voices->playing() : 0;
    }
};

class StandInDevices final : public AudioDevices {
public:
    explicit StandInDevices(std::shared_ptr<Outputs> outputs) : outputs_(std::move(outputs)) {}

    Opened open(VoiceMixer& voices) override {
        DeviceId id = 0;
        bool dies = false;
        {
            std::lock_guard lock(outputs_->mutex);
            outputs_->attempts.push_back(Clock::now());
            outputs_->changed.notify_all();
            if (outputs_->opens_fail) return {0, "no output"};
            {
                std::lock_guard audio(outputs_->audio_thread);
                outputs_->voices = &voices;
            }
            id = outputs_->open_now = outputs_->next_id++;
            dies = outputs_->die_at_once;
        }
        if (dies) outputs_->lose(id);
        return {id, {}};
    }
    void close(DeviceId id) override {
        std::lock_guard lock(outputs_->mutex);
        outputs_->closed.push_back(id);
        if (outputs_->open_now == id) outputs_->open_now = 0;
        outputs_->changed.notify_all();
    }
    void lock(DeviceId) override { outputs_->audio_thread.lock(); }
    void unlock(DeviceId) override { outputs_->audio_thread.unlock(); }
    void watch_losses(std::function<void(DeviceId)> lost) override {
        std::lock_guard lock(outputs_->watch);
        outputs_->lost = std::move(lost);
    }

private:
    std::shared_ptr<Outputs> outputs_;
};

SharedSamples a_chime() {
    return std::make_shared<const Samples>(4410, 0.1f);
}

class LostOutput : public ::testing::Test {
protected:
    void SetUp() override {
        AudioOpenResult opened = MixerOutput::open(std::make_unique<StandInDevices>(outputs_), RETRY);
        ASSERT_TRUE(opened.output) << opened.error;
        output_ = std::move(opened.output);
    }

    std::shared_ptr<Outputs> outputs_ = std::make_shared<Outputs>();
    std::unique_ptr<ChimePlayer> output_;
};

TEST_F(LostOutput, IsReplacedAtOnceAndTheNextChimePlaysOnTheNewOne) {
    output_->play(a_chime());
    EXPECT_EQ(outputs_->playing(), 1u);

    outputs_->lose(1);
    ASSERT_TRUE(outputs_->eventually([&] { return outputs_->open_now == 2; }));
    EXPECT_EQ(outputs_->closed, std::vector<DeviceId>{1});
    // What was playing on the lost output does not carry over.
    EXPECT_EQ(outputs_->playing(), 0u);
    // The stand-in's open has returned but the output may not have taken
    // the new device yet: a chime handed over meanwhile is dropped, as one
    // while an output opens is. The next one plays.
    EXPECT_TRUE(testing::eventually(
        [&] {
            output_->play(a_chime());
            return outputs_->playing() == 1u;
        },
        PATIENCE));
}

struct Trouble {
    const char* name;
    bool opens_fail;  // else every new output goes away as soon as it opens
    friend void PrintTo(const Trouble& value, std::ostream* out) { *out << value.name; }
};

class TroubledOutput : public LostOutput, public ::testing::WithParamInterface<Trouble> {
protected:
    void set_trouble(bool on) {
        std::lock_guard lock(outputs_->mutex);
        (GetParam().opens_fail ? outputs_->opens_fail : outputs_->die_at_once) = on;
    }

    // Plays chimes until one is heard: the output may still be opening.
    bool a_chime_is_heard() {
        return testing::eventually([&] {
            output_->play(a_chime());
            return outputs_->playing() > 0;
        }, PATIENCE, 1ms);
    }
};

// While no output lasts, opening is tried at most once per interval, and
// chimes are dropped; once an output opens and stays, chimes play again.
TEST_P(TroubledOutput, IsRetriedAtMostOncePerIntervalUntilOneLasts) {
    set_trouble(true);
    outputs_->lose(1);
    ASSERT_TRUE(outputs_->eventually([&] { return outputs_->attempts.size() >= 5; }));
    EXPECT_EQ(outputs_->playing(), 0u);
    set_trouble(false);
    ASSERT_TRUE(a_chime_is_heard());

    // The output starts its wait just before it opens; the stand-in notes an
    // attempt a moment later, once it has the lock, and that moment varies
    // with the machine's load. An output that did not wait would try again
    // within microseconds.
    constexpr auto NOTED_LATE = std::chrono::milliseconds(10);
    std::lock_guard lock(outputs_->mutex);
    const auto& attempts = outputs_->attempts;
    for (std::size_t i = 1; i < attempts.size(); ++i) {
        EXPECT_GE(attempts[i] - attempts[i - 1], RETRY - NOTED_LATE) << "attempt " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(, TroubledOutput,
                         ::testing::Values(Trouble{"no_output_opens", true}, Trouble{"outputs_die_at_once", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LostOutput, ChimesWhileNoOutputIsThereAreDropped) {
    {
        std::lock_guard lock(outputs_->mutex);
        outputs_->opens_fail = true;
    }
    outputs_->lose(1);
    ASSERT_TRUE(outputs_->eventually([&] { return outputs_->attempts.size() >= 2; }));
    output_->play(a_chime());
    EXPECT_EQ(outputs_->playing(), 0u);
    // The output ends cleanly in the middle of its retries.
    output_.reset();
}

// No first output: the game stays silent, and nothing is tried again.
TEST(MixerOutputOpening, NoFirstOutputGivesNoOutputAndTheLayersError) {
    auto outputs = std::make_shared<Outputs>();
    outputs->opens_fail = true;
    const AudioOpenResult opened = MixerOutput::open(std::make_unique<StandInDevices>(outputs), RETRY);
    EXPECT_FALSE(opened.output);
    EXPECT_EQ(opened.error, "no output");
    EXPECT_EQ(outputs->attempts.size(), 1u);
}

// SDL's disk driver gives up on its output when a write fails: writing to
// /dev/full is an output that goes away at once.
TEST(SdlAudioDevicesLoss, AnOutputThatGoesAwayIsReportedWithItsId) {
    const ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    const ScopedEnv file("SDL_DISKAUDIOFILE", "/dev/full");
    auto devices = SdlAudioDevices::start();
    ASSERT_TRUE(devices);
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<DeviceId> lost;
    devices->watch_losses([&](DeviceId id) {
        std::lock_guard lock(mutex);
        lost.push_back(id);
        changed.notify_all();
    });
    VoiceMixer voices;
    const AudioDevices::Opened opened = devices->open(voices);
    ASSERT_NE(opened.id, 0u) << opened.error;
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, PATIENCE, [&] { return !lost.empty(); }));
        EXPECT_EQ(lost.front(), opened.id);
    }
    devices->watch_losses({});
    devices->close(opened.id);
}

}  // namespace
}  // namespace tallix
