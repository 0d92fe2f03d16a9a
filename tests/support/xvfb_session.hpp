#pragma once
// A private X display for the tests and the bench that open the real window:
// Xvfb on a display number it picks itself, optionally with openbox so that
// window commands (close, stay on top) behave as on a desktop; and the X
// tools the tests drive it with.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tallix::testing {

struct ToolResult {
    int status = -1;  // exit status, -1 when it did not run or end normally
    std::string out;  // standard output
};

// Runs a program found on PATH with DISPLAY set to `display`, and waits for it.
ToolResult run_tool(const std::vector<std::string>& argv, const std::string& display);

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
};

struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // rows top to bottom, three bytes a pixel
    // Pixels of exactly this colour.
    std::size_t count(Rgb colour) const;
};

class XSession {
public:
    // Skips nothing itself: `available()` says whether Xvfb could start.
    explicit XSession(bool with_window_manager);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    bool available() const { return !display_.empty(); }
    const std::string& display() const { return display_; }

    // The id of the first window with exactly this title, once it is mapped.
    std::optional<std::string> find_window(const std::string& title, std::chrono::milliseconds timeout) const;
    std::optional<Screenshot> capture(const std::string& window) const;

private:
    pid_t server_ = -1;
    pid_t window_manager_ = -1;
    std::string display_;
};

}  // namespace tallix::testing
