#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tallix::testing {

// Every byte of a file, or nothing when it cannot be read.
inline std::string file_contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace tallix::testing
