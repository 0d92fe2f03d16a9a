#pragma once
// The match files. After every ruling the match is written whole, on a
// thread of its own, to three files in the matches folder, each replaced
// atomically (a crash loses at most the ruling in progress):
//   NAME.tallix  what happened, to open the match again (match_log.hpp)
//   NAME.qbj     for statistics programs, when two teams play (qbj_file.hpp)
//   NAME.html    the scoresheet to print (scoresheet.hpp)
// A match's files are named when it is first saved (the date, the time and
// the teams), never over another match's files; its round is the number of
// matches begun that day in the folder, this one included.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "game/app_event.hpp"
#include "game/services.hpp"
#include "plumbing/channel.hpp"

namespace tallix {

class MatchFiles final : public MatchKeeper {
public:
    // A save that fails is reported once, as a MatchUnsaved event.
    MatchFiles(std::filesystem::path folder, Sender<AppEvent> failures);
    // Finishes the saves still waiting, for a bounded time.
    ~MatchFiles() override;
    MatchFiles(const MatchFiles&) = delete;
    MatchFiles& operator=(const MatchFiles&) = delete;

    void save(MatchSnapshot snapshot) override;

private:
    struct Job;
    Sender<MatchSnapshot> pending_;
    std::shared_ptr<Job> job_;
};

// The match the last run left unfinished, the newest if several; never one
// that is damaged or from a newer Tallix (those are left as they are).
std::optional<SavedMatch> find_unfinished_match(const std::filesystem::path& folder);

// How far the local time zone is from UTC at `at`.
std::chrono::minutes local_offset(std::chrono::system_clock::time_point at);

}  // namespace tallix
