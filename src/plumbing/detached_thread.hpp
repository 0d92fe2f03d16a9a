#pragma once

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <utility>

namespace tallix {

// Starts a thread, or stops the program: it cannot run without its threads.
template <class Function, class... Args>
std::thread spawn_thread(Function&& function, Args&&... args) {
    try {
        return std::thread(std::forward<Function>(function), std::forward<Args>(args)...);
    } catch (const std::system_error& error) {
        std::fprintf(stderr, "failed to spawn thread: %s\n", error.what());
        std::fflush(stderr);
        std::_Exit(1);
    }
}

// Starts a thread that nobody joins; it ends with its work or with the process.
template <class Function, class... Args>
void spawn_detached(Function&& function, Args&&... args) {
    spawn_thread(std::forward<Function>(function), std::forward<Args>(args)...).detach();
}

}  // namespace tallix
