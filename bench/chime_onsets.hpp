#pragma once
// Finds where known chimes begin in a recorded mixer output. The mixer adds
// playing sounds sample by sample, so every chime found is subtracted from
// the recording before the search goes on: a chime that starts while an
// earlier one still rings is found as surely as one that starts in silence.

#include <cstddef>
#include <vector>

namespace tallix::bench {

// Indices of the samples at which one of `chimes` starts, in order.
std::vector<std::size_t> chime_onsets(std::vector<float> output, const std::vector<std::vector<float>>& chimes);

// The largest buffer length every onset is a multiple of: the mixer starts a
// sound at the beginning of the buffer it is mixing next, so with enough
// onsets this is the device's buffer size in samples.
std::size_t common_buffer_length(const std::vector<std::size_t>& onsets);

}  // namespace tallix::bench
