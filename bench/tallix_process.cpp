#include "tallix_process.hpp"

#include <cstdlib>
#include <stdexcept>

namespace tallix::bench {

namespace {

std::vector<std::string> program_env(const Workspace& workspace, const std::string& socket,
                                     const std::string& audio_file, const LaunchOptions& options) {
    std::vector<std::string> env = simhid::preload_environment(socket);
    if (options.audio == Audio::Disk) {
        env.insert(env.end(), {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + audio_file});
    } else {
        env.push_back("SDL_AUDIODRIVER=dummy");
    }
    const auto speech = options.speech == Speech::Espeak ? workspace.espeak_dir() : workspace.speech_dir();
    env.insert(env.end(), {"PATH=" + speech.string(), "SPEECH_STARTS_FILE=" + workspace.speech_starts().string(),
                           "DISPLAY=" + options.display, "TERM=xterm"});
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
    std::filesystem::create_directory(espeak_dir());
    std::filesystem::create_symlink(SPEECH_START_RECORDER, espeak_dir() / "say");
}

Workspace::~Workspace() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

TallixProcess::TallixProcess(const Workspace& workspace, const LaunchOptions& options)
    : audio_file_((workspace.dir() / (options.name + ".raw")).string()) {
    const std::string socket = (workspace.dir() / (options.name + ".sock")).string();
    std::vector<std::string> argv{TALLIX_BINARY};
    argv.insert(argv.end(), options.args.begin(), options.args.end());
    terminal_ = std::make_unique<TimedTerminal>(argv, program_env(workspace, socket, audio_file_, options));
    hid_ = std::make_unique<simhid::Client>(simhid::Client::connect(socket));
}

}  // namespace tallix::bench
