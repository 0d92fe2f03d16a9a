#pragma once
// Sums the chimes that are playing into one output buffer.
//
// Not locked itself: SDL holds the output device's lock while its audio
// thread asks for a buffer, and whoever adds a voice takes the same lock.

#include <array>
#include <cstddef>
#include <span>

namespace tallix {

class VoiceMixer {
public:
    // Enough that chimes of several units ringing together all play in full.
    static constexpr std::size_t MAX_VOICES = 16;

    // Starts `samples` with the next buffer. The samples are read in place
    // and must stay alive while they play. False, and nothing changes, when
    // every voice is busy: a new chime never cuts off one that is playing.
    bool add(std::span<const float> samples);
    // Fills `out` with the exact sum of every playing voice and moves each
    // voice on; a voice that has played in full is freed. Peaks beyond -1..1
    // are left to SDL's conversion to the device, which clips them.
    void mix_into(std::span<float> out);
    void clear() { playing_ = 0; }
    std::size_t playing() const { return playing_; }

private:
    struct Voice {
        std::span<const float> samples;
        std::size_t position = 0;
    };

    std::array<Voice, MAX_VOICES> voices_{};
    std::size_t playing_ = 0;  // voices_[0, playing_) are in use
};

}  // namespace tallix
