/*
 * Runs a program on a pseudo-terminal of its own inside the guest, where
 * BusyBox offers no `script`:
 *
 *   run-on-pty [-u UID] KEYS_FIFO PROGRAM [ARGUMENT...]
 *
 * Bytes written into KEYS_FIFO are typed on the terminal; everything the
 * program prints there is copied to standard output. With -u the program runs
 * under that user and group id, as an ordinary user without the device
 * permissions root has. Exits with the program's status (128 + signal number
 * when a signal ended it) once the program has ended and its output is read.
 */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

static void fail(const char *what) {
    fprintf(stderr, "run-on-pty: %s: %s\n", what, strerror(errno));
    exit(125);
}

/* In the child: the terminal becomes the controlling terminal of a new
 * session, so that the program's terminal calls behave as in a real one. */
static void become_terminal_session(int terminal, long uid) {
    if (setsid() < 0) fail("setsid");
    if (ioctl(terminal, TIOCSCTTY, 0) < 0) fail("TIOCSCTTY");
    for (int fd = 0; fd <= 2; ++fd) dup2(terminal, fd);
    if (terminal > 2) close(terminal);
    if (uid >= 0) {
        /* Groups first: after setuid there is no right left to change them. */
        if (setgroups(0, NULL) < 0 || setgid((gid_t)uid) < 0 || setuid((uid_t)uid) < 0) fail("drop to user");
    }
}

/* Copies everything from one descriptor to another; false at end of input
 * (EIO is how a pseudo-terminal's master reports that the program is gone). */
static int relay(int from, int to) {
    char buffer[4096];
    const ssize_t got = read(from, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) return 1;
    if (got <= 0) return 0;
    for (ssize_t done = 0; done < got;) {
        const ssize_t put = write(to, buffer + done, (size_t)(got - done));
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) fail("write");
        done += put;
    }
    return 1;
}

int main(int argc, char **argv) {
    long uid = -1;
    int first = 1;
    if (argc > 2 && strcmp(argv[1], "-u") == 0) {
        uid = strtol(argv[2], NULL, 10);
        first = 3;
    }
    if (argc - first < 2) {
        fprintf(stderr, "usage: run-on-pty [-u UID] KEYS_FIFO PROGRAM [ARGUMENT...]\n");
        return 125;
    }
    /* Opened for writing too, so that a writer closing the FIFO is no EOF. */
    const int keys = open(argv[first], O_RDWR | O_CLOEXEC);
    if (keys < 0) fail(argv[first]);

    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) < 0 || unlockpt(master) < 0) fail("posix_openpt");
    const char *terminal_name = ptsname(master);
    if (terminal_name == NULL) fail("ptsname");
    /* Opened before the fork: a master whose terminal side nobody has open
     * reads as ended, which it must not do before the program has started. */
    const int terminal = open(terminal_name, O_RDWR | O_NOCTTY);
    if (terminal < 0) fail(terminal_name);

    const pid_t child = fork();
    if (child < 0) fail("fork");
    if (child == 0) {
        become_terminal_session(terminal, uid);
        execv(argv[first + 1], argv + first + 1);
        fail(argv[first + 1]);
    }
    close(terminal);

    struct pollfd watched[2] = {{.fd = master, .events = POLLIN}, {.fd = keys, .events = POLLIN}};
    for (;;) {
        if (poll(watched, 2, -1) < 0) {
            if (errno == EINTR) continue;
            fail("poll");
        }
        if (watched[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            if (!relay(master, STDOUT_FILENO)) break;
        }
        if (watched[1].revents & POLLIN) relay(keys, master);
    }

    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) fail("waitpid");
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
