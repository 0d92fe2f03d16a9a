/* A disk that takes 50 ms to make each write lasting: preloaded into the
 * program by ruling_bench.py, so that a ruling's line that waited for the
 * match files would show it. */

#define _GNU_SOURCE
#include <dlfcn.h>
#include <time.h>

static void wait_for_the_disk(void) {
    const struct timespec fifty_ms = {0, 50 * 1000 * 1000};
    nanosleep(&fifty_ms, NULL);
}

int fsync(int fd) {
    static int (*real_fsync)(int);
    if (!real_fsync) real_fsync = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    wait_for_the_disk();
    return real_fsync(fd);
}

int fdatasync(int fd) {
    static int (*real_fdatasync)(int);
    if (!real_fdatasync) real_fdatasync = (int (*)(int))dlsym(RTLD_NEXT, "fdatasync");
    wait_for_the_disk();
    return real_fdatasync(fd);
}
