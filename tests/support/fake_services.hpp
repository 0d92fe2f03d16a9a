#pragma once
// Recording stand-ins for the game's services: what was printed, played and
// spoken, which readers were started, on a clock the test moves by hand.

#include <memory>
#include <string>
#include <vector>

#include "game/game.hpp"
#include "game/services.hpp"

namespace tallix::testing {

struct RecordingStatus final : StatusSink {
    std::vector<std::string> lines;
    void line(std::string_view text) override { lines.emplace_back(text); }
};

struct RecordingChimes final : ChimePlayer {
    std::shared_ptr<std::vector<SharedSamples>> played = std::make_shared<std::vector<SharedSamples>>();
    void play(const SharedSamples& samples) override { played->push_back(samples); }
    // The timers' sounds, on voices of their own.
    std::shared_ptr<std::vector<SharedSamples>> timer_played = std::make_shared<std::vector<SharedSamples>>();
    void play_timer_sound(const SharedSamples& samples) override { timer_played->push_back(samples); }
};

struct RecordingSpeech final : SpeechStarter {
    std::vector<std::string> spoken;
    void speak(std::uint64_t, const std::string& text) override { spoken.push_back(text); }
};

// Time moves only when the test moves it; the calendar with it, from
// 2026-12-18 08:00:00 UTC.
struct ManualClock final : Clock {
    time_point current{std::chrono::seconds(1000)};
    time_point now() override { return current; }
    std::chrono::system_clock::time_point wall_now() override {
        return std::chrono::system_clock::time_point(std::chrono::sys_days(std::chrono::year(2026) / 12 / 18).time_since_epoch()) +
               std::chrono::hours(8) + std::chrono::duration_cast<std::chrono::system_clock::duration>(current.time_since_epoch());
    }
    void advance(std::chrono::milliseconds duration) { current += duration; }
};

// Keeps the reader arguments instead of starting threads, so a test can look
// at the lamp states the game queues for each unit.
struct RecordingReaders final : ReaderStarter {
    std::vector<UnitReaderArgs> started;
    void start(UnitReaderArgs args) override { started.push_back(std::move(args)); }
};

// Keeps every save instead of writing a file.
struct RecordingSettings final : SettingsSaver {
    std::vector<Settings> saved;
    void save(const Settings& settings) override { saved.push_back(settings); }
};

// Stands in for the phones' server: listens at once, and keeps what the
// game said to each phone.
struct RecordingPhones final : PhoneService {
    bool listening = false;
    int codes = 0;  // join codes made
    std::vector<std::pair<std::string, std::string>> sent;  // token, message
    std::vector<std::string> dropped;
    std::vector<PhoneClosing> dropped_why;
    std::optional<std::string> refuse;  // open() fails with this reason
    std::uint64_t first_connection = 0;  // of the next code

    std::variant<Listening, std::string> open() override {
        if (refuse) return *refuse;
        listening = true;
        return listening_now();
    }
    void close() override { listening = false; }
    std::variant<Listening, std::string> renew_code() override { return listening_now(); }
    void send(const std::string& token, std::string message) override { sent.emplace_back(token, std::move(message)); }
    void drop(const std::string& token, PhoneClosing why) override {
        dropped.push_back(token);
        dropped_why.push_back(why);
    }

    // The messages to `token` since the last call.
    std::vector<std::string> take(const std::string& token) {
        std::vector<std::string> messages;
        std::erase_if(sent, [&](auto& entry) {
            if (entry.first != token) return false;
            messages.push_back(std::move(entry.second));
            return true;
        });
        return messages;
    }

private:
    Listening listening_now() {
        ++codes;
        return {"http://127.0.0.1:8737/?k=code" + std::to_string(codes), QrMatrix{1, {true}}, first_connection};
    }
};

// Keeps every snapshot of the matches instead of writing their files.
struct RecordingMatches final : MatchKeeper {
    std::vector<MatchSnapshot> saved;
    void save(MatchSnapshot snapshot) override { saved.push_back(std::move(snapshot)); }
};

struct RecordingJudgingLog final : JudgingLog {
    std::vector<std::string> entries;
    void record(std::string entry) override { entries.push_back(std::move(entry)); }
};

// A game wired to recorders, with its event queue.
struct GameRig {
    // The Linux build's words; the rig checks that the game uses what it is given.
    inline static const HelpTexts HELP{"Install the udev rule: see man tallix, HARDWARE SETUP.", "see man tallix",
                                       "See man tallix for the hardware setup.",
                                       "$XDG_CONFIG_HOME/tallix/settings.toml (~/.config/tallix/settings.toml)"};

    std::shared_ptr<RecordingStatus> status = std::make_shared<RecordingStatus>();
    std::shared_ptr<RecordingSpeech> speech = std::make_shared<RecordingSpeech>();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<RecordingReaders> readers = std::make_shared<RecordingReaders>();
    std::shared_ptr<RecordingSettings> saved = std::make_shared<RecordingSettings>();
    std::shared_ptr<RecordingPhones> phones = std::make_shared<RecordingPhones>();
    std::shared_ptr<RecordingJudgingLog> judging_log = std::make_shared<RecordingJudgingLog>();
    std::shared_ptr<RecordingMatches> matches = std::make_shared<RecordingMatches>();
    std::shared_ptr<std::vector<SharedSamples>> played;
    std::shared_ptr<std::vector<SharedSamples>> timer_played;
    SharedOpenPaths open_paths = std::make_shared<OpenPaths>();
    Receiver<AppEvent> receiver;
    std::unique_ptr<Game> game;

    explicit GameRig(Mode mode = Mode::Lockout, bool with_audio = true, Settings settings = {}) {
        auto [sender, events] = make_channel<AppEvent>();
        receiver = std::move(events);
        std::unique_ptr<ChimePlayer> audio;
        if (with_audio) {
            auto chimes = std::make_unique<RecordingChimes>();
            played = chimes->played;
            timer_played = chimes->timer_played;
            audio = std::move(chimes);
        } else {
            played = std::make_shared<std::vector<SharedSamples>>();
            timer_played = std::make_shared<std::vector<SharedSamples>>();
        }
        game = std::make_unique<Game>(std::move(sender), open_paths,
                                      GameServices{status, std::move(audio), speech, clock, readers, HELP, saved, phones,
                                                   judging_log, matches},
                                      mode, std::move(settings));
    }

    // Attaches a unit the way the scanner's event would, without a device.
    std::size_t attach(UnitKind kind, std::string path = "") {
        if (path.empty()) path = "/dev/hidraw" + std::to_string(readers->started.size());
        open_paths->insert(path);
        game->handle(event::Attached{kind, HidDevice{}, path});
        return readers->started.back().slot;
    }

    void detach(std::size_t slot) {
        const auto& path = path_of(slot);
        game->handle(event::Detached{slot, path});
    }

    // The path of the newest reader started for `slot`.
    std::string path_of(std::size_t slot) const {
        for (auto it = readers->started.rbegin(); it != readers->started.rend(); ++it) {
            if (it->slot == slot) return it->path;
        }
        return {};
    }

    // Lamp commands queued for the newest reader of `slot` since the last call.
    std::vector<LampCommand> take_lamp_commands(std::size_t slot) {
        std::vector<LampCommand> commands;
        for (auto it = readers->started.rbegin(); it != readers->started.rend(); ++it) {
            if (it->slot != slot) continue;
            while (auto got = it->lamps.try_recv().value) commands.push_back(std::move(*got));
            break;
        }
        return commands;
    }

    // The lamp states of those commands.
    std::vector<LampState> take_lamps(std::size_t slot) {
        std::vector<LampState> states;
        for (const LampCommand& command : take_lamp_commands(slot)) states.push_back(command.lamps);
        return states;
    }

    std::vector<std::string> take_lines() { return std::exchange(status->lines, {}); }
};

}  // namespace tallix::testing
