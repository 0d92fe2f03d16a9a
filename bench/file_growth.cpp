#include "file_growth.hpp"

#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

namespace tallix::bench {

FileGrowth::FileGrowth(std::string path) : path_(std::move(path)) {
    inotify_ = inotify_init1(IN_CLOEXEC);
    const std::string directory = std::filesystem::path(path_).parent_path().string();
    if (inotify_ < 0 || inotify_add_watch(inotify_, directory.c_str(), IN_MODIFY | IN_CREATE) < 0) {
        if (inotify_ >= 0) close(inotify_);
        throw std::runtime_error("cannot watch " + directory);
    }
    watcher_ = std::jthread([this](std::stop_token stop) { watch(stop); });
}

FileGrowth::~FileGrowth() {
    watcher_.request_stop();
    watcher_.join();
    close(inotify_);
}

std::vector<Growth> FileGrowth::seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
}

void FileGrowth::watch(std::stop_token stop) {
    alignas(inotify_event) char events[4096];
    while (!stop.stop_requested()) {
        // The short time-out only bounds how long a stop request waits.
        pollfd ready{inotify_, POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0) continue;
        if (read(inotify_, events, sizeof events) <= 0) continue;
        const auto now = std::chrono::steady_clock::now();
        // Events of other files in the directory cost one stat and change nothing.
        struct stat info {};
        if (stat(path_.c_str(), &info) != 0) continue;
        std::lock_guard lock(mutex_);
        if (seen_.empty() || seen_.back().size != info.st_size) seen_.push_back({now, info.st_size});
    }
}

}  // namespace tallix::bench
