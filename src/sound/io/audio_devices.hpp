#pragma once
// The audio layer under the mixer output: it opens the system's output with
// the voice mixer on the output's own audio thread, and says when an open
// output goes away. SDL answers in the program; tests drive a stand-in.

#include <cstdint>
#include <functional>
#include <string>

#include "sound/voice_mixer.hpp"

namespace tallix {

class AudioDevices {
public:
    using DeviceId = std::uint32_t;

    struct Opened {
        DeviceId id = 0;    // 0 when nothing could be opened
        std::string error;  // one line; "NoDevice" when the system has no output
    };

    virtual ~AudioDevices() = default;

    // Opens the default output, else the first other output that opens, at
    // 44,100 Hz mono float, and starts it playing what `voices` mixes.
    virtual Opened open(VoiceMixer& voices) = 0;
    // Stops the output; its audio thread has ended when this returns.
    virtual void close(DeviceId id) = 0;
    // Held around every change of the voices, which the audio thread reads.
    virtual void lock(DeviceId id) = 0;
    virtual void unlock(DeviceId id) = 0;
    // `lost` is called, from any thread, with the id of an open output that
    // went away (a USB headset or a screen's audio unplugged). An empty
    // function stops the calls; none is running once this returns.
    virtual void watch_losses(std::function<void(DeviceId)> lost) = 0;
};

}  // namespace tallix
