// Stands in for `say` in the speech figures: appends the moment it was
// started (steady-clock nanoseconds, the bench's own clock) to the file named
// by SPEECH_STARTS_FILE, then becomes the real espeak-ng with the same
// arguments, so the machine carries the real synthesis.

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <string>

int main(int, char** argv) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (const char* file = getenv("SPEECH_STARTS_FILE")) {
        const std::string line = std::to_string(static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec) + "\n";
        const int fd = open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd >= 0) {
            (void)!write(fd, line.data(), line.size());
            close(fd);
        }
    }
    argv[0] = const_cast<char*>("espeak-ng");
    execv("/usr/bin/espeak-ng", argv);
    return 127;
}
