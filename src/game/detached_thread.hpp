#pragma once

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <utility>

namespace tallix {

// Starts a thread that nobody joins; it ends with its work or with the process.
// A thread that cannot be created is fatal: the system cannot run without it.
template <class Function, class... Args>
void spawn_detached(Function&& function, Args&&... args) {
    try {
        std::thread(std::forward<Function>(function), std::forward<Args>(args)...).detach();
    } catch (const std::system_error& error) {
        std::fprintf(stderr, "failed to spawn thread: %s\n", error.what());
        std::fflush(stderr);
        std::_Exit(1);
    }
}

}  // namespace tallix
