#pragma once
// Watches a file that another process writes (SDL's disk audio output) and
// stamps every change of its size with the steady-clock time it was seen.

#include <sys/types.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tallix::bench {

struct Growth {
    std::chrono::steady_clock::time_point time;
    off_t size = 0;  // bytes in the file from then on
};

class FileGrowth {
public:
    // The file need not exist yet: its directory is watched.
    explicit FileGrowth(std::string path);
    ~FileGrowth();
    FileGrowth(const FileGrowth&) = delete;
    FileGrowth& operator=(const FileGrowth&) = delete;

    std::vector<Growth> seen() const;

private:
    void watch(std::stop_token stop);

    std::string path_;
    int inotify_ = -1;
    mutable std::mutex mutex_;
    std::vector<Growth> seen_;
    std::jthread watcher_;
};

}  // namespace tallix::bench
