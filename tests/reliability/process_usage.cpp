/*
 * Reads from /proc how many threads and open descriptors a process has and how much memory it
 * keeps resident, and throws when one of these cannot be read, so a failed measure never passes
 * for a zero.
 */
#include "reliability/process_usage.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace tallix::testing {

namespace {

std::size_t entries_in(const std::filesystem::path& directory) {
    std::error_code error;
    std::filesystem::directory_iterator entries(directory, error);
    if (error) throw std::runtime_error("cannot list " + directory.string());
    // The iterator leaves out "." and "..", so a process with one thread counts 1.
    return static_cast<std::size_t>(std::distance(entries, std::filesystem::directory_iterator()));
}

std::size_t resident_kib(const std::filesystem::path& status_file) {
    std::ifstream status(status_file);
    for (std::string line; std::getline(status, line);) {
        // For "VmRSS:     5120 kB", stoul skips the blanks after the six-character label and stops
        // at the unit, giving 5120.
        if (line.rfind("VmRSS:", 0) == 0) return std::stoul(line.substr(6));
    }
    throw std::runtime_error("no VmRSS in " + status_file.string());
}

}  // namespace

ProcessUsage usage_of(pid_t pid) {
    const std::filesystem::path proc = "/proc/" + std::to_string(pid);
    return {entries_in(proc / "task"), entries_in(proc / "fd"), resident_kib(proc / "status")};
}

}  // namespace tallix::testing
