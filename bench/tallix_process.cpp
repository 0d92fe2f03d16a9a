#include "tallix_process.hpp"

#include <cstdlib>
#include <stdexcept>

namespace tallix::bench {

namespace {

// The disk driver writes every 23 ms or so while the output is open.
constexpr auto QUIET = std::chrono::milliseconds(250);
// The program closes its output after 30 s of silence.
constexpr auto OUTPUT_CLOSE_PATIENCE = std::chrono::seconds(45);

std::vector<std::string> program_env(const Workspace& workspace, const std::string& socket,
                                     const std::string& audio_file, const std::string& display) {
    std::vector<std::string> env = simhid::preload_environment(socket);
    env.insert(env.end(), {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + audio_file,
                           "PATH=" + workspace.speech_dir().string(), "DISPLAY=" + display, "TERM=xterm"});
    return env;
}

}  // namespace

Workspace::Workspace() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tallix-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    std::filesystem::create_directory(speech_dir());
    // The program tries `say` first.
    std::filesystem::create_symlink("/bin/true", speech_dir() / "say");
}

Workspace::~Workspace() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

bool wait_for_output_closed(const FileGrowth& growth) {
    return growth.wait_until_quiet(QUIET, OUTPUT_CLOSE_PATIENCE);
}

TallixProcess::TallixProcess(const Workspace& workspace, const LaunchOptions& options)
    : audio_file_((workspace.dir() / (options.name + ".raw")).string()) {
    const std::string socket = (workspace.dir() / (options.name + ".sock")).string();
    std::vector<std::string> argv{TALLIX_BINARY};
    argv.insert(argv.end(), options.args.begin(), options.args.end());
    terminal_ = std::make_unique<TimedTerminal>(argv, program_env(workspace, socket, audio_file_, options.display));
    hid_ = std::make_unique<simhid::Client>(simhid::Client::connect(socket));
}

}  // namespace tallix::bench
