#pragma once
// The one record that every producer sends to the console thread. Each
// variant owns its payload: dropping an undelivered Attached closes its device.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "controllers/hid_device.hpp"
#include "controllers/unit_kind.hpp"
#include "game/rule_timers.hpp"

namespace tallix {

// The moderator's match keys.
enum class RulingKey : std::uint8_t {
    NewMatch,      // n
    EndMatch,      // e
    OpenMatch,     // o: the unfinished match of the last run
    Correct,       // c
    Power,         // w
    Interruption,  // i: the last wrong answer's interruption, the other way
    BonusParts,    // 0-3
    Undo,          // u
};

namespace event {

// A unit's button went down (Buzz) or up (Withdraw). `at` is when its
// report was read, on the monotonic clock; none when not known, and the
// press counts when it reaches the game.
struct Buzz {
    std::uint64_t unit;
    std::uint64_t index;
    std::optional<std::chrono::steady_clock::time_point> at = std::nullopt;
};
struct Withdraw {
    std::uint64_t unit;
    std::uint64_t index;
    std::optional<std::chrono::steady_clock::time_point> at = std::nullopt;
};
struct Attached {
    UnitKind kind;
    HidDevice device;
    std::string path;
};
struct Detached {
    std::uint64_t unit;
    std::string path;
};
// A recognised unit is present but the system refused to open it (most
// often for want of permission); sent once per path until that path opens
// or leaves the device list. `reason` is the system's error text.
struct Refused {
    UnitKind kind;
    std::string path;
    std::string reason;
};
// A refused unit's path is no longer listed (the unit was unplugged).
struct RefusedGone {
    std::string path;
};
// The system could not speak a player number; sent once, at the first
// failure. `reason` says why, in the platform's words.
struct SpeechUnavailable {
    std::string reason;
};
// The settings file could not be written; sent once, at the first failure.
// `reason` names the file and says why.
struct SettingsUnsaved {
    std::string reason;
};
struct Reset {};
struct CycleMode {};
struct ToggleAnnounce {};
struct Quit {};
// The moderator's wrong-answer key: the player with the floor answered wrong.
struct WrongAnswer {};
// The moderator's team layout key: the next layout.
struct CycleTeams {};
// The moderator's timer keys: start (or restart) a rule timer.
struct StartTimer {
    TimerKind kind;
};
// The moderator's phones key: phones on or off.
struct TogglePhones {};
// A phone's page joined (or joined again to change its name or team).
// `token` is its seat; `team` its choice, by place in team order.
// `connection` numbers the connection it came on (from 1, for the life of
// the program), `address` is where that connection came from.
struct PhoneJoined {
    std::string token;
    std::string name;
    std::optional<std::size_t> team;
    std::uint64_t connection = 0;
    std::string address = {};
};
// How a phone's clock reads against ours, from the exchange of pings whose
// answer is trusted most: the phone's clock minus ours, and that exchange's
// round trip.
struct PhoneClockReading {
    double offset_ms = 0.0;
    double round_trip_ms = 0.0;
    double error_ms = 0.0;  // how far the offset may be off
};
// A phone's button was pressed. `arrived`: when its message was read;
// `pressed`: the moment the page gave for the press, on our clock, once the
// phone's clock has been read (`clock`).
struct PhoneTap {
    std::string token;
    std::chrono::steady_clock::time_point arrived;
    std::optional<std::chrono::steady_clock::time_point> pressed = std::nullopt;
    std::optional<PhoneClockReading> clock = std::nullopt;
    std::uint64_t connection = 0;
};
// A phone's connection ended.
struct PhoneLeft {
    std::string token;
    std::uint64_t connection = 0;
};
// How a phone's connection fares: its latest round trip, the longest of its
// recent ones but the odd few (what its taps may take to arrive), and the
// messages it sent beyond its rate that were dropped.
struct PhoneStats {
    std::string token;
    std::chrono::microseconds round_trip;
    std::uint64_t refused = 0;
    std::chrono::microseconds recent_round_trip = round_trip;
    std::uint64_t connection = 0;
};
// The phones' server failed and stopped; `reason` says why.
struct PhonesStopped {
    std::string reason;
};
// The moderator's forget key: departed phones give up their seats.
struct ForgetPhones {};
// A match key; `parts` with BonusParts.
struct Ruling {
    RulingKey key;
    int parts = 0;
};
// The match's files could not be written; sent once, at the first failure.
struct MatchUnsaved {
    std::string reason;
};

}  // namespace event

// The alternatives stand in tag order; the ones added since (from Refused
// on) come last.
using AppEvent = std::variant<event::Buzz, event::Withdraw, event::Attached, event::Detached,
                              event::Reset, event::CycleMode, event::ToggleAnnounce, event::Quit,
                              event::Refused, event::RefusedGone, event::SpeechUnavailable,
                              event::SettingsUnsaved, event::WrongAnswer, event::CycleTeams, event::StartTimer,
                              event::TogglePhones, event::PhoneJoined, event::PhoneTap, event::PhoneLeft,
                              event::PhoneStats, event::PhonesStopped, event::ForgetPhones, event::Ruling,
                              event::MatchUnsaved>;

inline bool is_quit(const AppEvent& e) { return std::holds_alternative<event::Quit>(e); }

}  // namespace tallix
