#pragma once
// Runs a Windows program of the Windows build under Wine, as a moderator
// would run it from a console, with the simulated units of that build's
// hidapi.dll: the terminal is a pseudo-terminal (Wine makes its console
// from it; keys typed there reach the console's input), standard output
// and standard error go to files, so that their bytes are read exactly
// rather than through the escape sequences Wine's console draws with.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim_hid/sim_hid_client.hpp"
#include "support/pty_program.hpp"
#include "support/temp_dir.hpp"

namespace tallix::testing {

// Where the Windows build put what a run needs.
struct WindowsBuild {
    std::filesystem::path programs;     // tallix.exe beside the simulated hidapi.dll
    std::filesystem::path wine_prefix;  // the tree's own Wine prefix
    std::filesystem::path tests;        // the test programs, in folders as the sources
};

// The Windows build beside this tree (TALLIX_WINDOWS_BUILD_DIR).
WindowsBuild windows_build();

// A Linux path as the same file's Windows path under Wine (Z: is the root).
std::string windows_path(const std::filesystem::path& path);

// The desktop the Windows programs of the Windows build draw on, for the
// life of the object: the X display `display` at `dpi` dots per inch (96 is
// 100 %, 144 is 150 %). Wine's desktop keeps the display its server started
// with, so the server is started anew for it, and stopped again afterwards
// (with 96 dpi), so that the next program starts one without a display.
// Tests that use it must run alone.
//
// With `virtual_size` ("800x600") the programs share one virtual desktop of
// that size, a window of the display's own, inside which Wine moves and
// sizes the windows itself, with Windows' modal loops, rather than leaving
// that to the X window manager.
class WineDesktop {
public:
    WineDesktop(const std::string& display, int dpi, const std::string& virtual_size = {});
    ~WineDesktop();
    WineDesktop(const WineDesktop&) = delete;
    WineDesktop& operator=(const WineDesktop&) = delete;

private:
    bool virtual_ = false;
};

// The Windows user the programs of the Windows build run as, for the life of
// the object: Wine names the profile, and so %USERPROFILE%, %APPDATA% and
// %LOCALAPPDATA%, after $USER when its server starts, whatever a program's
// own environment says later. So the server is started anew for `name`, and
// stopped again afterwards. Tests that use it must run alone, and pass
// env() to their programs.
class WineUser {
public:
    explicit WineUser(std::string name);
    ~WineUser();
    WineUser(const WineUser&) = delete;
    WineUser& operator=(const WineUser&) = delete;

    // For WineProgram's `env`.
    std::vector<std::string> env() const { return {"USER=" + name_, "LOGNAME=" + name_}; }
    // The profile's folder, as the Linux path of the prefix's drive C.
    std::filesystem::path profile() const;

private:
    std::string name_;
};

class WineProgram {
public:
    // Starts `program` (tallix.exe) with `args`; `units` in the simulated
    // layer's notation are plugged before it starts; `env` entries come last.
    WineProgram(const std::string& program, const std::vector<std::string>& args, const std::string& units = {},
                const std::vector<std::string>& env = {});

    // Standard output so far, byte for byte.
    std::string output() const;
    // Standard error so far (the program's and Wine's own), byte for byte.
    std::string errors() const;
    // Waits until `needle` has appeared in standard output.
    bool wait_for(const std::string& needle, std::chrono::milliseconds timeout) const;
    // Types into the console.
    void type(std::string_view bytes) { terminal_->type(bytes); }
    // Exit status, once the program has ended.
    std::optional<int> wait_exit(std::chrono::milliseconds timeout) { return terminal_->wait_exit(timeout); }
    // What reached the terminal, and standard error: for a failure's message.
    std::string terminal_output() const { return terminal_->output() + errors(); }

    // The simulated units, over the loopback port hidapi.dll publishes.
    simhid::Client& units();
    // Every report written to `unit`, in order, from hidapi.dll's write log.
    std::vector<simhid::Bytes> lamp_writes(simhid::UnitId unit) const;

private:
    TempDir dir_;
    std::filesystem::path stdout_file_;
    std::filesystem::path stderr_file_;
    std::filesystem::path port_file_;
    std::filesystem::path write_log_;
    std::unique_ptr<PtyProgram> terminal_;
    std::optional<simhid::Client> client_;
};

}  // namespace tallix::testing
