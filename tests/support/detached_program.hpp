#pragma once
// The real binary started the way a service manager or a pipeline would:
// in a session of its own with no controlling terminal, standard input from
// /dev/null, and standard output and error each going to a file.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tallix::testing {

class DetachedProgram {
public:
    // `env` entries ("NAME=value") replace or add to the test's environment
    // and the names in `unset` are removed from it. The output files go in `dir`.
    DetachedProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                    const std::vector<std::string>& unset, const std::filesystem::path& dir);
    ~DetachedProgram();
    DetachedProgram(const DetachedProgram&) = delete;
    DetachedProgram& operator=(const DetachedProgram&) = delete;

    // Waits until standard output holds `needle`.
    bool wait_for_output(const std::string& needle, std::chrono::milliseconds timeout) const;
    void signal(int signal_number) const;
    std::optional<int> wait_exit(std::chrono::milliseconds timeout);

    std::string output() const;  // standard output so far
    std::string errors() const;  // standard error so far

private:
    std::filesystem::path out_path_;
    std::filesystem::path err_path_;
    pid_t pid_ = -1;
    std::optional<int> status_;
};

}  // namespace tallix::testing
