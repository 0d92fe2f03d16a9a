#include "support/xvfb_session.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <thread>

#include "support/eventually.hpp"
#include "support/prepared_exec.hpp"

namespace tallix::testing {

namespace {

using namespace std::chrono_literals;

// Starts `argv` with standard output on `out_fd` (inherited when -1) and
// `close_fd` closed in the child; -1 when it cannot start. The X tools'
// complaints while the window manager starts are noise: `quiet` drops
// standard error, and standard output when it is not captured.
pid_t spawn(std::vector<std::string> argv, const std::string& display, int out_fd, int close_fd,
            bool quiet = true) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out_fd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, out_fd, STDOUT_FILENO);
    } else if (quiet) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    if (quiet) posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (close_fd >= 0) posix_spawn_file_actions_addclose(&actions, close_fd);
    const PreparedExec program(std::move(argv), {"DISPLAY=" + display});
    const pid_t pid = program.spawn(&actions);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Reads from `fd` until end of file or `timeout`.
std::string read_all(int fd, std::chrono::milliseconds timeout, bool stop_at_newline = false) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 50) <= 0) continue;
        char buffer[65536];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
        if (stop_at_newline && text.find('\n') != std::string::npos) break;
    }
    return text;
}

void stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

}  // namespace

ToolResult run_tool(const std::vector<std::string>& argv, const std::string& display) {
    int out[2];
    if (pipe(out) != 0) return {};
    const pid_t pid = spawn(argv, display, out[1], out[0]);
    close(out[1]);
    ToolResult result;
    if (pid > 0) {
        result.out = read_all(out[0], 30s);
        // A tool that hangs (xdotool --sync waiting for an event that never
        // comes) is stopped, so the test fails instead of hanging.
        int status = 0;
        if (!eventually([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 1s)) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    }
    close(out[0]);
    return result;
}

std::size_t Screenshot::count(Rgb colour) const {
    std::size_t found = 0;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
        if (rgb[i] == colour.r && rgb[i + 1] == colour.g && rgb[i + 2] == colour.b) ++found;
    }
    return found;
}

XSession::XSession(bool with_window_manager) {
    int number[2];
    if (pipe(number) != 0) return;
    // -displayfd: the server takes the first free display and writes its number.
    // -noreset: by default the server resets whenever its last client leaves,
    // and a client that connects during the reset (the program, right after
    // a probe of SDL's or an X tool has left) is refused.
    server_ = spawn({"Xvfb", "-displayfd", std::to_string(number[1]), "-screen", "0", "1024x768x24", "-nolisten",
                     "tcp", "-noreset"},
                    "", -1, number[0], false);
    close(number[1]);
    const std::string written = server_ > 0 ? read_all(number[0], 20s, true) : "";
    close(number[0]);
    if (written.empty()) return;
    display_ = ":" + std::to_string(std::stoi(written));

    if (!with_window_manager) return;
    window_manager_ = spawn({"openbox"}, display_, -1, -1);
    eventually([&] { return run_tool({"wmctrl", "-m"}, display_).status == 0; }, 20s, 50ms);
}

XSession::~XSession() {
    stop(window_manager_);
    stop(server_);
}

std::optional<std::string> XSession::find_window(const std::string& title,
                                                 std::chrono::milliseconds timeout) const {
    std::optional<std::string> window;
    eventually([&] {
        const ToolResult found =
            run_tool({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}, display_);
        std::istringstream ids(found.out);
        std::string id;
        if (found.status != 0 || !(ids >> id)) return false;
        window = id;
        return true;
    }, timeout, 50ms);
    return window;
}

std::optional<Screenshot> XSession::capture(const std::string& window) const {
    // Debian's own import: another `convert` or `import` may come first on PATH.
    const ToolResult shot = run_tool({"/usr/bin/import", "-window", window, "-depth", "8", "ppm:-"}, display_);
    std::istringstream in(shot.out);
    std::string magic;
    int max_value = 0;
    Screenshot image;
    if (shot.status != 0 || !(in >> magic >> image.width >> image.height >> max_value) || magic != "P6" ||
        max_value != 255) {
        return std::nullopt;
    }
    in.get();  // the single whitespace byte before the pixels
    const std::size_t size = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3;
    image.rgb.resize(size);
    in.read(reinterpret_cast<char*>(image.rgb.data()), static_cast<std::streamsize>(size));
    if (static_cast<std::size_t>(in.gcount()) != size) return std::nullopt;
    return image;
}

}  // namespace tallix::testing
