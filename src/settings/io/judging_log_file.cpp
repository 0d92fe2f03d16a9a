#include "settings/io/judging_log_file.hpp"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <chrono>
#include <fstream>
#include <system_error>

#include "plumbing/countdown.hpp"
#include "plumbing/detached_thread.hpp"

namespace tallix {

namespace {

// How long quitting waits at most for the last entries: a share that does
// not answer must not keep the program from ending.
constexpr auto LAST_ENTRY_LIMIT = std::chrono::seconds(2);

void append(const std::filesystem::path& path, const std::string& entry) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    bool afresh = false;
    if (std::filesystem::file_size(path, error) > JudgingLogFile::MAX_BYTES && !error) {
        std::filesystem::path older = path;
        older += ".old";
        std::filesystem::remove(older, error);
        std::filesystem::rename(path, older, error);
        // The older entries cannot be kept: they go, rather than the file
        // growing without end.
        afresh = static_cast<bool>(error);
    }
    std::ofstream file(path, std::ios::binary | (afresh ? std::ios::trunc : std::ios::app));
    file << fmt::format("{:%Y-%m-%d %H:%M:%S} ", fmt::localtime(std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()))) << entry;
}

}  // namespace

std::filesystem::path judging_log_path(const std::filesystem::path& settings_file) {
    return settings_file.parent_path() / "judging.log";
}

JudgingLogFile::JudgingLogFile(std::filesystem::path path) : written_(std::make_shared<Countdown>(1)) {
    auto [sender, receiver] = make_channel<std::string>();
    entries_ = std::move(sender);
    // The log is an aid to the moderator: a file that cannot be written
    // costs the game nothing.
    spawn_detached(
        [path = std::move(path), written = written_](Receiver<std::string> entries) {
            while (auto entry = entries.recv().value) append(path, *entry);
            written->count_down();
        },
        std::move(receiver));
}

JudgingLogFile::~JudgingLogFile() {
    entries_ = Sender<std::string>();
    written_->wait_for(LAST_ENTRY_LIMIT);
}

void JudgingLogFile::record(std::string entry) {
    entries_.send(std::move(entry));
}

}  // namespace tallix
