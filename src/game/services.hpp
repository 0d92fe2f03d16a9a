#pragma once
// What the game needs from the world outside it. The real implementations
// live at the edges (standard output, the audio mixer, child processes, the
// steady clock, reader threads); tests hand in recorders.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "controllers/hid_device.hpp"
#include "controllers/lamp_command.hpp"
#include "controllers/unit_kind.hpp"
#include "game/app_event.hpp"
#include "game/help_texts.hpp"
#include "game/match.hpp"
#include "phones/phone_messages.hpp"
#include "phones/qr_matrix.hpp"
#include "plumbing/channel.hpp"
#include "settings/settings.hpp"

namespace tallix {

using Samples = std::vector<float>;
using SharedSamples = std::shared_ptr<const Samples>;

// Receives the moderator's status lines, one call per line, without the ending.
class StatusSink {
public:
    virtual ~StatusSink() = default;
    virtual void line(std::string_view text) = 0;
};

// Hands a stored chime to the mixer; returns at once.
class ChimePlayer {
public:
    virtual ~ChimePlayer() = default;
    virtual void play(const SharedSamples& samples) = 0;
    // The same for a rule timer's tick or end tone, on voices no chime can
    // take: however many chimes ring, the timer is heard.
    virtual void play_timer_sound(const SharedSamples& samples) = 0;
};

// Starts speaking a text about a player (their number, and team); returns
// at once.
class SpeechStarter {
public:
    virtual ~SpeechStarter() = default;
    virtual void speak(std::uint64_t player, const std::string& text) = 0;
};

// The monotonic clock of the lamps' blinking and of every press.
class Clock {
public:
    using time_point = std::chrono::steady_clock::time_point;
    using duration = std::chrono::steady_clock::duration;
    virtual ~Clock() = default;
    virtual time_point now() = 0;
    // The calendar's time, for what a match file records of when.
    virtual std::chrono::system_clock::time_point wall_now() { return std::chrono::system_clock::now(); }
};

// Everything a unit's reader thread owns from its start to its end.
struct UnitReaderArgs {
    Sender<AppEvent> events;
    Receiver<LampCommand> lamps;
    HidDevice device;
    std::string path;
    std::size_t slot = 0;
    UnitKind kind = UnitKind::BuzzSet;
};

// Starts the reader thread of a newly attached unit.
class ReaderStarter {
public:
    virtual ~ReaderStarter() = default;
    virtual void start(UnitReaderArgs args) = 0;
};

// Keeps the moderator's settings for the next run; returns at once.
class SettingsSaver {
public:
    virtual ~SettingsSaver() = default;
    virtual void save(const Settings& settings) = 0;
};

// The phones' server on the room's network, which the game turns on and off
// and speaks to each phone through. Every call returns at once, but close,
// which waits a bounded time for the phones to be told.
class PhoneService {
public:
    struct Listening {
        std::string join_url;  // "http://ADDRESS:PORT/?k=CODE"
        QrMatrix join_code;    // the same as a QR code
        // The number of the first connection of this code: an event of an
        // earlier one is late, from a code that has ended.
        std::uint64_t first_connection = 0;
    };
    virtual ~PhoneService() = default;
    // Listens with a new join code; the reason in words when it cannot.
    virtual std::variant<Listening, std::string> open() = 0;
    // Every phone is told "closed", then the port and every connection are closed.
    virtual void close() = 0;
    // Another join code; every phone is told "closed" and dropped.
    virtual std::variant<Listening, std::string> renew_code() = 0;
    // One message to the phone holding `token`; nothing when it has gone.
    virtual void send(const std::string& token, std::string message) = 0;
    // Tells the phone "closed", and why, and ends its connection.
    virtual void drop(const std::string& token, PhoneClosing why) = 0;
};

// Where the game explains each judgement of presses made within moments of
// each other: who pressed when, by which clock, and who came first.
class JudgingLog {
public:
    virtual ~JudgingLog() = default;
    virtual void record(std::string entry) = 0;
};

// A match as it stands, for the files that keep it.
struct MatchSnapshot {
    std::uint64_t match = 0;  // which match of this run: its files keep their name
    MatchRecord record;
    std::string reopened;     // the name of the files of a match opened again; empty: new files
};

// Keeps each match in its files after every ruling; returns at once.
class MatchKeeper {
public:
    virtual ~MatchKeeper() = default;
    virtual void save(MatchSnapshot snapshot) = 0;
};

struct GameServices {
    std::shared_ptr<StatusSink> status;
    std::unique_ptr<ChimePlayer> audio;  // null when no audio output could be opened
    std::shared_ptr<SpeechStarter> speech;
    std::shared_ptr<Clock> clock;
    std::shared_ptr<ReaderStarter> readers;
    HelpTexts help;
    std::shared_ptr<SettingsSaver> settings = {};  // null when nothing is kept (the self-test)
    std::shared_ptr<PhoneService> phones = {};     // null where phones cannot join (the self-test)
    std::shared_ptr<JudgingLog> judging_log = {};  // null when nothing is kept
    std::shared_ptr<MatchKeeper> matches = {};     // null when no match is kept (the self-test)
};

}  // namespace tallix
