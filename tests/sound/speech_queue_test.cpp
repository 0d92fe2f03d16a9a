// Speech one text at a time, with a stand-in for the system's voice (Wine's
// cannot speak): each text waits for the one before it to end, a text whose
// turn comes more than 2 s after it was handed over is dropped, and the
// first failure, also one that ends a text part-way, is reported once.

#include "sound/io/speech_queue.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace tallix {
namespace {

using namespace std::chrono_literals;

// The test moves it; the speech thread reads it.
struct SharedClock final : Clock {
    std::atomic<std::chrono::steady_clock::rep> ticks{0};
    time_point now() override { return time_point(std::chrono::steady_clock::duration(ticks.load())); }
    void advance(std::chrono::milliseconds by) {
        ticks += std::chrono::duration_cast<std::chrono::steady_clock::duration>(by).count();
    }
};

// Says which text it starts, then speaks it until the test ends it, with
// the outcome the test gives.
class StandInVoice final : public WholeTextVoice {
public:
    StandInVoice(Sender<std::string> started, Receiver<std::optional<std::string>> endings)
        : started_(std::move(started)), endings_(std::move(endings)) {}

    std::optional<std::string> speak_through(const std::string& text) override {
        started_.send(text);
        Received<std::optional<std::string>> ending = endings_.recv();
        return ending.value ? *ending.value : std::nullopt;
    }

private:
    Sender<std::string> started_;
    Receiver<std::optional<std::string>> endings_;
};

class SpeechQueueRig : public ::testing::Test {
protected:
    SpeechQueueRig() {
        auto [texts, queued] = make_channel<QueuedSpeech>();
        auto [failures_in, failures] = make_channel<AppEvent>();
        auto [started_in, started] = make_channel<std::string>();
        auto [endings, endings_out] = make_channel<std::optional<std::string>>();
        texts_ = std::move(texts);
        failures_ = std::move(failures);
        started_ = std::move(started);
        endings_ = std::move(endings);
        thread_ = std::thread([this, queued = std::move(queued), failures_in = std::move(failures_in),
                               started_in = std::move(started_in), endings_out = std::move(endings_out)]() mutable {
            run_speech_queue(
                std::move(queued),
                [&] { return std::make_unique<StandInVoice>(std::move(started_in), std::move(endings_out)); },
                std::move(failures_in), clock_);
        });
    }
    ~SpeechQueueRig() override {
        { auto gone = std::move(texts_); }
        { auto gone = std::move(endings_); }
        thread_.join();
    }

    // Each "N Player" is player N's.
    void speak(const std::string& text) { texts_.send({std::stoull(text), text, clock_.now()}); }
    // The text the voice starts next, if it starts one within `wait`.
    std::optional<std::string> next_started(std::chrono::milliseconds wait = 5s) {
        return started_.recv_timeout(wait).value;
    }
    void end_text(std::optional<std::string> failure = std::nullopt) { endings_.send(std::move(failure)); }

    SharedClock clock_;
    Sender<QueuedSpeech> texts_;
    Receiver<AppEvent> failures_;
    Receiver<std::string> started_;
    Sender<std::optional<std::string>> endings_;
    std::thread thread_;
};

TEST_F(SpeechQueueRig, EachTextStartsOnlyOnceTheOneBeforeHasEnded) {
    speak("1 Player");
    speak("2 Player");
    speak("3 Player");
    EXPECT_EQ(next_started(), "1 Player");
    EXPECT_FALSE(next_started(100ms));
    end_text();
    EXPECT_EQ(next_started(), "2 Player");
    end_text();
    EXPECT_EQ(next_started(), "3 Player");
    end_text();
    EXPECT_FALSE(failures_.recv_timeout(50ms).value);
}

// Waited from the moment it was handed over until its turn came.
TEST_F(SpeechQueueRig, ATextWhoseTurnComesMoreThanTwoSecondsLateIsDropped) {
    speak("1 Player");
    ASSERT_EQ(next_started(), "1 Player");
    speak("2 Player");  // waits 2.001 s
    clock_.advance(1ms);
    speak("3 Player");  // waits exactly 2 s
    clock_.advance(1999ms);
    speak("4 Player");  // just handed over
    clock_.advance(1ms);
    end_text();
    EXPECT_EQ(next_started(), "3 Player");
    end_text();
    EXPECT_EQ(next_started(), "4 Player");
    end_text();
}

// A phone tapping twenty times a second in CHECK mode: one text of its
// player waits, the newest, in the place the first one took in line.
TEST_F(SpeechQueueRig, ANewerTextOfAPlayerTakesThePlaceOfTheOneWaiting) {
    speak("1 Player");
    ASSERT_EQ(next_started(), "1 Player");
    speak("2 Player");
    speak("3 Player");
    speak("2 Player, again");
    speak("2 Player, and again");
    end_text();
    EXPECT_EQ(next_started(), "2 Player, and again");
    end_text();
    EXPECT_EQ(next_started(), "3 Player");
    end_text();
    EXPECT_FALSE(next_started(100ms));
}

TEST_F(SpeechQueueRig, TheFirstFailureIsReportedOnceAlsoWhenATextFailsPartWay) {
    speak("1 Player");
    speak("2 Player");
    ASSERT_EQ(next_started(), "1 Player");
    end_text("SAPI error 0x80045008: the wave device is not enabled");
    ASSERT_EQ(next_started(), "2 Player");
    end_text("SAPI error 0x80045008: the wave device is not enabled");
    const Received<AppEvent> first = failures_.recv_timeout(5s);
    ASSERT_TRUE(first.value);
    EXPECT_EQ(std::get<event::SpeechUnavailable>(*first.value).reason,
              "SAPI error 0x80045008: the wave device is not enabled");
    EXPECT_FALSE(failures_.recv_timeout(100ms).value);
}

}  // namespace
}  // namespace tallix
