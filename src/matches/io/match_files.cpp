/*
 * Writes matches to disk on a detached thread and finds the one to resume at the next start. A
 * snapshot goes from save() through a channel to Job::run, which keeps the newest of each match
 * and hands it to write(). That settles a name and a round at the match's first save, then
 * replaces the log, the QBJ file if there is one, and the scoresheet. The thread shares the job
 * with MatchFiles, so it can go on if the destructor's wait runs out.
 */
#include "matches/io/match_files.hpp"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

#include "matches/match_file_name.hpp"
#include "matches/match_log.hpp"
#include "matches/qbj_file.hpp"
#include "matches/scoresheet.hpp"
#include "plumbing/countdown.hpp"
#include "plumbing/detached_thread.hpp"
#include "plumbing/utf8_path.hpp"
#include "settings/io/atomic_file.hpp"
#include "settings/io/settings_location.hpp"

namespace tallix {

namespace {

using namespace std::chrono;

// How long quitting waits at most for the last save: a share that does not
// answer must not keep the program from ending.
constexpr auto LAST_SAVE_LIMIT = seconds(2);

constexpr std::string_view LOG_EXTENSION = ".tallix";

// A calendar time as the fields of `tm` say it, for the difference of two.
sys_seconds civil(const std::tm& tm) {
    const year_month_day date{year(tm.tm_year + 1900), month(static_cast<unsigned>(tm.tm_mon + 1)),
                              day(static_cast<unsigned>(tm.tm_mday))};
    return sys_days(date) + hours(tm.tm_hour) + minutes(tm.tm_min) + seconds(tm.tm_sec);
}

// "2026-12-18 09.41", the local time: a file name's beginning.
std::string name_time(system_clock::time_point at) {
    return fmt::format("{:%Y-%m-%d %H.%M}", fmt::localtime(system_clock::to_time_t(at)));
}

std::optional<std::string> read_whole_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    // Tests the file, which fails if it could not be opened, and not the text stream: inserting
    // from an empty file sets failbit there although nothing went wrong. An empty file comes back
    // as an empty string.
    if (!file) return std::nullopt;
    return text.str();
}

std::filesystem::path file_of(const std::filesystem::path& folder, const std::string& name, std::string_view extension) {
    // The extension is appended as text because the name has a dot of its own: replace_extension
    // on "2026-12-18 09.41 Red vs Blue" would cut everything from ".41".
    return folder / utf8_path(name + std::string(extension));
}

}  // namespace

minutes local_offset(system_clock::time_point at) {
    const std::time_t t = system_clock::to_time_t(at);
    // Both calendar times are read as if they were UTC, so their difference is the offset. The
    // dates count too: 00:30 on the 19th here against 23:30 on the 18th in UTC gives 60 minutes.
    return duration_cast<minutes>(civil(fmt::localtime(t)) - civil(fmt::gmtime(t)));
}

struct MatchFiles::Job {
    std::filesystem::path folder;
    Sender<AppEvent> failures;
    std::map<std::uint64_t, std::string> names;  // by match of this run
    std::map<std::uint64_t, std::uint64_t> rounds;
    bool failure_reported = false;
    Countdown finished{1};

    void run(Receiver<MatchSnapshot> saves) {
        for (Received<MatchSnapshot> next = saves.recv(); next.value; next = saves.recv()) {
            // Only the newest snapshot of each match needs writing.
            std::map<std::uint64_t, MatchSnapshot> newest;
            // A later snapshot overwrites an earlier one of the same match, so three rulings
            // queued during a slow write cost one write, not three.
            newest[next.value->match] = std::move(*next.value);
            while (auto more = saves.try_recv().value) newest[more->match] = std::move(*more);
            for (auto& [match, snapshot] : newest) write(snapshot);
        }
        finished.count_down();
    }

    void write(MatchSnapshot& snapshot) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) return report(fmt::format("{}: {}", display_path(folder), error.message()));
        // A reopened match keeps its old files and the round in its record; without this its first
        // save would choose a second set of files and count a new round.
        if (!snapshot.reopened.empty() && !names.contains(snapshot.match)) {
            names[snapshot.match] = snapshot.reopened;
            rounds[snapshot.match] = snapshot.record.round;
        }
        if (!names.contains(snapshot.match)) name(snapshot);
        const std::string& name = names[snapshot.match];
        MatchRecord& record = snapshot.record;
        record.round = rounds[snapshot.match];
        const minutes offset = local_offset(record.setup.started);
        // The log comes first, because it is what a match is resumed from. A failure here or in
        // the QBJ file leaves out the files after it until the next save.
        if (auto failed = replace_file(file_of(folder, name, LOG_EXTENSION), write_match_log(record, offset))) {
            return report(fmt::format("{}: {}", display_path(file_of(folder, name, LOG_EXTENSION)), *failed));
        }
        if (const auto qbj = qbj_file(record, match_id_of(name), offset)) {
            if (auto failed = replace_file(file_of(folder, name, ".qbj"), *qbj)) {
                return report(fmt::format("{}: {}", display_path(file_of(folder, name, ".qbj")), *failed));
            }
        }
        if (auto failed = replace_file(file_of(folder, name, ".html"), scoresheet_html(record, offset))) {
            report(fmt::format("{}: {}", display_path(file_of(folder, name, ".html")), *failed));
        }
    }

    // A name no file in the folder has yet, and the round: the matches begun
    // that day so far, this one included.
    void name(const MatchSnapshot& snapshot) {
        const std::string when = name_time(snapshot.record.setup.started);
        std::vector<std::string> names_of_sides;
        for (const Competitor& competitor : snapshot.record.setup.competitors) {
            if (competitor.side.team) names_of_sides.push_back(competitor.name);
        }
        const std::string base = match_file_name(when, names_of_sides);
        std::string chosen = base;
        // If "Red vs Blue" is taken, "Red vs Blue (2)" is tried next, then "(3)".
        for (int n = 2; taken(chosen); ++n) chosen = fmt::format("{} ({})", base, n);
        std::uint64_t today = 1;
        std::error_code error;
        // Counts logs alone, since a match can have three files, and compares the first ten
        // characters, the date. This match's own log is not written yet, hence the start at 1: two
        // logs of that day make this round 3.
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            const std::string file = utf8_name(entry.path().filename());
            if (file.starts_with(when.substr(0, 10)) && file.ends_with(LOG_EXTENSION)) ++today;
        }
        names[snapshot.match] = chosen;
        rounds[snapshot.match] = today;
    }

    // All three extensions count, so a scoresheet left without its log is not overwritten.
    bool taken(const std::string& name) const {
        std::error_code error;
        for (const std::string_view extension : {LOG_EXTENSION, std::string_view(".qbj"), std::string_view(".html")}) {
            if (std::filesystem::exists(file_of(folder, name, extension), error)) return true;
        }
        return false;
    }

    // Said once a run: the game goes on, and one line is enough to know
    // that the files will not follow.
    void report(const std::string& reason) {
        if (failure_reported) return;
        failure_reported = true;
        failures.send(event::MatchUnsaved{reason});
    }
};

MatchFiles::MatchFiles(std::filesystem::path folder, Sender<AppEvent> failures) : job_(std::make_shared<Job>()) {
    job_->folder = std::move(folder);
    job_->failures = std::move(failures);
    auto [sender, receiver] = make_channel<MatchSnapshot>();
    pending_ = std::move(sender);
    // The folder and the failure sender are set before the thread starts, since it reads them
    // without a lock. The lambda's own share keeps the job alive after MatchFiles is gone.
    spawn_detached([job = job_](Receiver<MatchSnapshot> saves) { job->run(std::move(saves)); }, std::move(receiver));
}

MatchFiles::~MatchFiles() {
    // Dropping the sender lets recv() in run() end without a value. It must come before the wait,
    // or the thread would stay in its loop and the wait would last its full two seconds.
    pending_ = Sender<MatchSnapshot>();
    job_->finished.wait_for(LAST_SAVE_LIMIT);
}

void MatchFiles::save(MatchSnapshot snapshot) {
    pending_.send(std::move(snapshot));
}

std::optional<SavedMatch> find_unfinished_match(const std::filesystem::path& folder) {
    std::optional<SavedMatch> newest;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() != LOG_EXTENSION) continue;
        const auto text = read_whole_file(entry.path());
        if (!text) continue;
        auto read = read_match_log(*text);
        auto* record = std::get_if<MatchRecord>(&read);
        if (record == nullptr || record->finished) continue;
        if (newest && newest->record.setup.started >= record->setup.started) continue;
        newest = SavedMatch{utf8_name(entry.path().stem()), std::move(*record)};
    }
    return newest;
}

}  // namespace tallix
