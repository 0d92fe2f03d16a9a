#pragma once
// The set of device paths currently held open by a unit. Shared between the
// unit scanner (test, insert) and the game (remove on detach); the lock is
// held only for the one operation, never while opening a device or sending.

#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>

namespace tallix {

class OpenPaths {
public:
    bool contains(const std::string& path) const {
        std::lock_guard lock(mutex_);
        return paths_.contains(path);
    }
    void insert(const std::string& path) {
        std::lock_guard lock(mutex_);
        paths_.insert(path);
    }
    void remove(const std::string& path) {
        std::lock_guard lock(mutex_);
        paths_.erase(path);
    }
    std::size_t size() const {
        std::lock_guard lock(mutex_);
        return paths_.size();
    }

private:
    mutable std::mutex mutex_;
    std::unordered_set<std::string> paths_;
};

using SharedOpenPaths = std::shared_ptr<OpenPaths>;

}  // namespace tallix
