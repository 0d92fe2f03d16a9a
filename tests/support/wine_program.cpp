#include "support/wine_program.hpp"

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include "support/eventually.hpp"

namespace tallix::testing {

namespace {

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Once per test process, before the first program: see prepare-wine-prefix.
void prepare_wine_prefix(const std::filesystem::path& prefix) {
    static std::once_flag prepared;
    std::call_once(prepared, [&] {
        const std::string command = "WINEPREFIX='" + prefix.string() + "' WINEDEBUG=-all '" +
                                    TALLIX_PREPARE_WINE_PREFIX + "'";
        if (std::system(command.c_str()) != 0) throw std::runtime_error("cannot prepare the Wine prefix " + prefix.string());
    });
}

}  // namespace

WindowsBuild windows_build() {
    const std::filesystem::path build = TALLIX_WINDOWS_BUILD_DIR;
    return {build / "simulated", build / "wine-prefix"};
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
    : stdout_file_(dir_.path() / "stdout"), port_file_(dir_.path() / "port"), write_log_(dir_.path() / "writes") {
    const WindowsBuild build = windows_build();
    prepare_wine_prefix(build.wine_prefix);
    // The shell only redirects standard output and then becomes wine.
    std::vector<std::string> argv{"/bin/sh", "-c", "exec \"$0\" \"$@\" >\"$TALLIX_STDOUT_FILE\"", "wine",
                                  (build.programs / program).string()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> environment{
        "TALLIX_STDOUT_FILE=" + stdout_file_.string(),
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
    return read_file(stdout_file_);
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
