#include "sound/voice_mixer.hpp"

#include <algorithm>

namespace tallix {

bool VoiceMixer::add(std::span<const float> samples) {
    if (samples.empty()) return true;
    if (playing_ == MAX_VOICES) return false;
    voices_[playing_++] = Voice{samples, 0};
    return true;
}

void VoiceMixer::mix_into(std::span<float> out) {
    std::fill(out.begin(), out.end(), 0.0f);
    for (std::size_t i = 0; i < playing_;) {
        Voice& voice = voices_[i];
        const std::size_t count = std::min(out.size(), voice.samples.size() - voice.position);
        const float* from = voice.samples.data() + voice.position;
        for (std::size_t s = 0; s < count; ++s) out[s] += from[s];
        voice.position += count;
        if (voice.position == voice.samples.size()) {
            // Order among voices does not matter to a sum.
            voice = voices_[--playing_];
        } else {
            ++i;
        }
    }
}

}  // namespace tallix
