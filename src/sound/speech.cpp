#include "sound/speech.hpp"

#include <spawn.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <optional>

#include "sound/executable_search.hpp"

extern char** environ;

namespace tallix {

namespace {

// `say` first; the others stand in for it on Linux.
constexpr std::array<const char*, 3> SPEECH_PROGRAMS{"say", "spd-say", "espeak-ng"};

// The console may block or ignore these for itself; the speech program
// should start with the ordinary behaviour.
constexpr std::array<int, 5> SIGNALS_RESET_FOR_CHILD{SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE};

class SpawnAttributes {
public:
    SpawnAttributes() {
        valid_ = posix_spawnattr_init(&attributes_) == 0;
        if (!valid_) return;
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes_, &none);
        sigset_t reset;
        sigemptyset(&reset);
        for (int signal : SIGNALS_RESET_FOR_CHILD) sigaddset(&reset, signal);
        posix_spawnattr_setsigdefault(&attributes_, &reset);
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnAttributes() {
        if (valid_) posix_spawnattr_destroy(&attributes_);
    }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;

    const posix_spawnattr_t* get() const { return valid_ ? &attributes_ : nullptr; }

private:
    posix_spawnattr_t attributes_{};
    bool valid_ = false;
};

// Speech is the one piece of work the program starts that can wait. Every
// press's speech program would otherwise compete, at the console's own
// priority, with the reader and console threads judging the next press (on
// two cores even /bin/true as a stand-in pushed their p99 from 0.3 ms to
// 2-3 ms); ten steps lower it gives way to them at once and still runs at
// once on a core nobody else needs.
constexpr int SPEECH_NICENESS_STEP = 10;
constexpr int LOWEST_PRIORITY_NICENESS = 19;

void lower_priority(pid_t child) {
    // The console's own niceness (per thread on Linux), so the step is relative.
    const int console = getpriority(PRIO_PROCESS, 0);
    // Failure leaves the speech at the console's priority, which still works.
    (void)setpriority(PRIO_PROCESS, static_cast<id_t>(child),
                      std::min(console + SPEECH_NICENESS_STEP, LOWEST_PRIORITY_NICENESS));
}

// glibc reports a failed exec as the spawn's result and collects that child
// itself, so a program that cannot start costs no zombie.
std::optional<pid_t> spawn_with_one_argument(const std::string& program, const std::string& argument) {
    const SpawnAttributes attributes;
    // posix_spawn's argv is not const-qualified but is never written.
    char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(argument.c_str()), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), nullptr, attributes.get(), argv, environ) != 0) return std::nullopt;
    return child;
}

}  // namespace

void SpeechCommand::speak(const std::string& text) {
    for (const char* name : SPEECH_PROGRAMS) {
        const auto program = find_on_path(name);
        if (!program) continue;
        if (const auto child = spawn_with_one_argument(*program, text)) {
            lower_priority(*child);
            reaper_.adopt(*child);
            return;
        }
    }
}

}  // namespace tallix
