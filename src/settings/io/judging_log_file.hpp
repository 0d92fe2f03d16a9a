#pragma once
// The judging log: a text file beside the settings (judging.log) where each
// judgement of presses made moments apart is explained, for a moderator
// asked "who was first?". Written off the console thread; every entry
// reaches the file before the program ends; kept small by starting afresh
// past a size, the previous file kept as judging.log.old (or dropped, when
// it cannot be kept).

#include <filesystem>
#include <memory>
#include <string>

#include "game/services.hpp"
#include "plumbing/channel.hpp"
#include "plumbing/countdown.hpp"

namespace tallix {

class JudgingLogFile final : public JudgingLog {
public:
    static constexpr std::uintmax_t MAX_BYTES = 256 * 1024;

    explicit JudgingLogFile(std::filesystem::path path);
    // Waits, for a bounded time, until every entry is in the file.
    ~JudgingLogFile() override;
    JudgingLogFile(const JudgingLogFile&) = delete;
    JudgingLogFile& operator=(const JudgingLogFile&) = delete;

    void record(std::string entry) override;

private:
    Sender<std::string> entries_;
    std::shared_ptr<Countdown> written_;
};

// Beside the settings file.
std::filesystem::path judging_log_path(const std::filesystem::path& settings_file);

}  // namespace tallix
