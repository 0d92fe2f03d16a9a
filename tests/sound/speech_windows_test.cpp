// Speech through the system's voice (SAPI). Wine lists a voice but has no
// engine behind it (its Speak answers "not implemented"): what runs here is
// the failure path, which must reach the game once, with SAPI's reason. On
// a Windows machine whose voice speaks there is no failure to check.

#include "sound/io/speech.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace tallix {
namespace {

using namespace std::chrono_literals;

TEST(SapiSpeech, TheFirstFailureIsReportedOnceWithSapisReason) {
    auto [sender, failures] = make_channel<AppEvent>();
    SystemSpeech speech(sender);
    speech.speak(1, "1 Player");
    speech.speak(2, "2 Player");
    Received<AppEvent> first = failures.recv_timeout(10s);
    if (!first.value) GTEST_SKIP() << "the system's voice spoke: nothing failed";
    const auto* unavailable = std::get_if<event::SpeechUnavailable>(&*first.value);
    ASSERT_NE(unavailable, nullptr);
    EXPECT_EQ(unavailable->reason, "SAPI error 0x80004001: not implemented");
    EXPECT_FALSE(failures.recv_timeout(500ms).value);
}

}  // namespace
}  // namespace tallix
