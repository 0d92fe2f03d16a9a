#include "support/wine_program.hpp"

#include <cstdlib>
#include <mutex>
#include <stdexcept>

#include "support/build_paths.hpp"
#include "support/eventually.hpp"
#include "support/file_contents.hpp"

namespace tallix::testing {

namespace {

std::string wine_environment(const std::filesystem::path& prefix) {
    return "WINEPREFIX='" + prefix.string() + "' WINEDEBUG=-all ";
}

bool run_quietly(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// See prepare-wine-prefix. `display` is the X display of Wine's desktop;
// `user_env` names the session's user ("USER='...' ").
void prepare_wine_prefix(const std::filesystem::path& prefix, const std::string& display = {},
                         const std::string& user_env = {}) {
    const std::string command = wine_environment(prefix) + user_env + "DISPLAY='" + display + "' '" + source_root() +
                                "/tests/support/prepare-wine-prefix'";
    if (!run_quietly(command)) throw std::runtime_error("cannot prepare the Wine prefix " + prefix.string());
}

// Once per test process, before its first program. The first process
// that enters a Wine desktop makes it, with that process's display.
void prepare_wine_prefix_once(const std::filesystem::path& prefix, const std::string& display = {},
                              const std::string& user_env = {}) {
    static std::once_flag prepared;
    std::call_once(prepared, [&] { prepare_wine_prefix(prefix, display, user_env); });
}

// Stops the prefix's server and everything Wine runs in it, and waits for it.
void stop_wine_server(const std::filesystem::path& prefix) {
    run_quietly(wine_environment(prefix) + "wineserver -k");
    run_quietly(wine_environment(prefix) + "wineserver -w");
}

bool set_wine_dpi(const std::filesystem::path& prefix, int dpi) {
    return run_quietly(wine_environment(prefix) + "wine reg add 'HKCU\\Control Panel\\Desktop' /v LogPixels /t " +
                       "REG_DWORD /d " + std::to_string(dpi) + " /f");
}

// Wine puts every program into the desktop named in Explorer's Desktop
// value, of the size its Desktops key gives that name.
constexpr const char* EXPLORER_KEY = "'HKCU\\Software\\Wine\\Explorer'";
constexpr const char* DESKTOPS_KEY = "'HKCU\\Software\\Wine\\Explorer\\Desktops'";

bool set_virtual_desktop(const std::filesystem::path& prefix, const std::string& size) {
    const std::string reg = wine_environment(prefix) + "wine reg ";
    return run_quietly(reg + "add " + DESKTOPS_KEY + " /v Tallix /d " + size + " /f") &&
           run_quietly(reg + "add " + EXPLORER_KEY + " /v Desktop /d Tallix /f");
}

void remove_virtual_desktop(const std::filesystem::path& prefix) {
    const std::string reg = wine_environment(prefix) + "wine reg ";
    run_quietly(reg + "delete " + EXPLORER_KEY + " /v Desktop /f");
    run_quietly(reg + "delete " + DESKTOPS_KEY + " /v Tallix /f");
}

}  // namespace

WineDesktop::WineDesktop(const std::string& display, int dpi, const std::string& virtual_size)
    : virtual_(!virtual_size.empty()) {
    const WindowsBuild build = windows_build();
    stop_wine_server(build.wine_prefix);
    prepare_wine_prefix(build.wine_prefix, display);
    if (!set_wine_dpi(build.wine_prefix, dpi)) throw std::runtime_error("cannot set Wine's LogPixels");
    if (virtual_ && !set_virtual_desktop(build.wine_prefix, virtual_size)) {
        throw std::runtime_error("cannot set Wine's virtual desktop");
    }
    // Made now, on the display, rather than by the next program's start.
    prepare_wine_prefix_once(build.wine_prefix, display);
}

WineDesktop::~WineDesktop() {
    const WindowsBuild build = windows_build();
    if (virtual_) remove_virtual_desktop(build.wine_prefix);
    (void)set_wine_dpi(build.wine_prefix, 96);
    stop_wine_server(build.wine_prefix);
}

WineUser::WineUser(std::string name) : name_(std::move(name)) {
    if (name_.find('\'') != std::string::npos) throw std::invalid_argument("a user name without quotes");
    const WindowsBuild build = windows_build();
    const std::string user_env = "USER='" + name_ + "' LOGNAME='" + name_ + "' ";
    stop_wine_server(build.wine_prefix);
    prepare_wine_prefix(build.wine_prefix, {}, user_env);
    // A first program's preparation would otherwise start the session as
    // the Linux user again.
    prepare_wine_prefix_once(build.wine_prefix, {}, user_env);
}

WineUser::~WineUser() {
    stop_wine_server(windows_build().wine_prefix);
}

std::filesystem::path WineUser::profile() const {
    return windows_build().wine_prefix / "drive_c" / "users" / std::filesystem::path(std::u8string(name_.begin(), name_.end()));
}

WindowsBuild windows_build() {
    const std::filesystem::path build = windows_build_dir();
    return {build / "simulated", build / "wine-prefix", build / "tests"};
}

std::string windows_path(const std::filesystem::path& path) {
    std::string windows = "Z:" + std::filesystem::absolute(path).string();
    for (char& c : windows) {
        if (c == '/') c = '\\';
    }
    return windows;
}

WineProgram::WineProgram(const std::string& program, const std::vector<std::string>& args, const std::string& units,
                         const std::vector<std::string>& env)
    : stdout_file_(dir_.path() / "stdout"),
      stderr_file_(dir_.path() / "stderr"),
      port_file_(dir_.path() / "port"),
      write_log_(dir_.path() / "writes") {
    const WindowsBuild build = windows_build();
    prepare_wine_prefix_once(build.wine_prefix);
    // The shell only redirects standard output and error and then becomes wine.
    std::vector<std::string> argv{"/bin/sh", "-c",
                                  "exec \"$0\" \"$@\" >\"$TALLIX_STDOUT_FILE\" 2>\"$TALLIX_STDERR_FILE\"", "wine",
                                  (build.programs / program).string()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> environment{
        "TALLIX_STDOUT_FILE=" + stdout_file_.string(),
        "TALLIX_STDERR_FILE=" + stderr_file_.string(),
        "WINEPREFIX=" + build.wine_prefix.string(),
        "WINEDEBUG=-all",
        "TALLIX_SIM_HID_CONTROL=" + windows_path(port_file_),
        "TALLIX_SIM_HID_WRITE_LOG=" + windows_path(write_log_),
        "TALLIX_SIM_HID_UNITS=" + units,
        // No audio device, no display: as the Linux tests run.
        "SDL_AUDIODRIVER=dummy",
        "DISPLAY=",
    };
    environment.insert(environment.end(), env.begin(), env.end());
    terminal_ = std::make_unique<PtyProgram>(argv, environment);
}

std::string WineProgram::output() const {
    return file_contents(stdout_file_);
}

std::string WineProgram::errors() const {
    return file_contents(stderr_file_);
}

bool WineProgram::wait_for(const std::string& needle, std::chrono::milliseconds timeout) const {
    return eventually([&] { return output().find(needle) != std::string::npos; }, timeout);
}

simhid::Client& WineProgram::units() {
    if (!client_) client_.emplace(simhid::Client::connect_loopback(port_file_.string()));
    return *client_;
}

std::vector<simhid::Bytes> WineProgram::lamp_writes(simhid::UnitId unit) const {
    return simhid::logged_writes(write_log_.string(), unit);
}

}  // namespace tallix::testing
