#include "support/disk_audio.hpp"

#include <cstring>
#include <fstream>
#include <iterator>

namespace tallix::testing {

std::vector<float> read_float_samples(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

}  // namespace tallix::testing
