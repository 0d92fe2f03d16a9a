#include "support/prepared_exec.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

extern char** environ;

namespace tallix::testing {

namespace {

std::string_view name_of(std::string_view entry) {
    return entry.substr(0, entry.find('='));
}

std::string resolve(const std::string& program) {
    if (program.find('/') != std::string::npos) return program;
    const char* path = std::getenv("PATH");
    std::string_view directories = path ? path : "/usr/bin:/bin";
    while (!directories.empty()) {
        const std::string_view directory = directories.substr(0, directories.find(':'));
        const std::string candidate = std::string(directory.empty() ? "." : directory) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        directories.remove_prefix(std::min(directories.size(), directory.size() + 1));
    }
    return program;  // execve fails on it, and the child exits 127
}

std::vector<char*> pointers_to(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

PreparedExec::PreparedExec(std::vector<std::string> argv, const std::vector<std::string>& set,
                           const std::vector<std::string>& unset)
    : path_(resolve(argv.at(0))), args_(std::move(argv)) {
    auto replaced = [&](std::string_view entry) {
        for (const std::string& name : unset) {
            if (name_of(entry) == name) return true;
        }
        for (const std::string& added : set) {
            if (name_of(entry) == name_of(added)) return true;
        }
        return false;
    };
    for (char** entry = environ; *entry; ++entry) {
        if (!replaced(*entry)) env_.emplace_back(*entry);
    }
    for (const std::string& added : set) {
        std::erase_if(env_, [&](const std::string& kept) { return name_of(kept) == name_of(added); });
        env_.push_back(added);
    }
    argv_ = pointers_to(args_);
    envp_ = pointers_to(env_);
}

pid_t PreparedExec::spawn(const posix_spawn_file_actions_t* actions) const {
    pid_t pid = -1;
    return posix_spawn(&pid, path_.c_str(), actions, nullptr, argv_.data(), envp_.data()) == 0 ? pid : -1;
}

void PreparedExec::exec() const noexcept {
    execve(path_.c_str(), argv_.data(), envp_.data());
    _exit(127);
}

}  // namespace tallix::testing
