#pragma once
// What SDL's disk audio driver wrote: raw 32-bit float samples, little-endian
// as this machine stores floats, mono at 44,100 Hz when the output was opened
// that way (as the program opens it).

#include <string>
#include <vector>

namespace tallix::testing {

std::vector<float> read_float_samples(const std::string& path);

}  // namespace tallix::testing
