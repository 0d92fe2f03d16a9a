#pragma once
// The shipped binary started as the bench measures it: under a pseudo-
// terminal, with the simulated HID layer preloaded and driven over its
// control socket, SDL's disk audio driver writing the mixer output to a
// file, and a speech command that starts and ends at once (the spawn stays
// on the press path, the speech synthesis does not load the machine).

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "file_growth.hpp"
#include "sim_hid/sim_hid_client.hpp"
#include "timed_terminal.hpp"

namespace tallix::bench {

// A private temporary directory, removed with everything in it.
class Workspace {
public:
    Workspace();
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    // A directory holding the stand-in speech command, for PATH.
    std::filesystem::path speech_dir() const { return dir_ / "speech"; }

private:
    std::filesystem::path dir_;
};

struct LaunchOptions {
    std::string name;                // names this run's socket and audio file
    std::vector<std::string> args;   // after the program's path
    std::string display;             // empty: no display
};

class TallixProcess {
public:
    TallixProcess(const Workspace& workspace, const LaunchOptions& options);

    TimedTerminal& terminal() { return *terminal_; }
    simhid::Client& hid() { return *hid_; }
    const std::string& audio_file() const { return audio_file_; }

private:
    std::string audio_file_;
    std::unique_ptr<TimedTerminal> terminal_;
    std::unique_ptr<simhid::Client> hid_;
};

// Waits until the program has closed its audio output for want of sound
// (the disk file stops growing); false if it is still open after 45 s.
bool wait_for_output_closed(const FileGrowth& growth);

}  // namespace tallix::bench
