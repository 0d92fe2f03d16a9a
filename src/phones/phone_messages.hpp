#pragma once
// The messages between Tallix and a phone's page (docs/phones-protocol.md):
// what a phone sends, read strictly, and what Tallix sends, written here
// only, so that the page and the program cannot drift apart in two places.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tallix {

// A phone's seat: 32 lower-case hex digits, made by Tallix, kept by the page.
inline constexpr std::size_t PHONE_TOKEN_LENGTH = 32;
bool is_phone_token(std::string_view token);

struct JoinMessage {
    std::string token;  // empty: a phone that has none yet
    std::string name;   // empty when none was given (or it broke the name rules)
    std::optional<std::size_t> team;
    bool operator==(const JoinMessage&) const = default;
};
struct TapMessage {
    std::optional<double> at;  // the page's clock at the press, in milliseconds
    bool operator==(const TapMessage&) const = default;
};
struct PongMessage {
    double server_stamp = 0.0;  // as the ping carried it
    double page_time = 0.0;     // the page's clock as it answered, in milliseconds
    bool operator==(const PongMessage&) const = default;
};
using PhoneMessage = std::variant<JoinMessage, TapMessage, PongMessage>;

// Nothing when the text is no message of the protocol.
std::optional<PhoneMessage> read_phone_message(std::string_view text);

// What a phone shows, as a lamp would.
enum class PhoneState : std::uint8_t { Ready, Turn, Queued, Out, Locked, Check, Closed };

struct PhoneShows {
    PhoneState state = PhoneState::Ready;
    std::uint64_t n = 0;  // place in line (Queued), the phone's player number (Check)
    std::optional<int> score = std::nullopt;  // its team's (or its own) while a match is open
    bool operator==(const PhoneShows&) const = default;
};

struct Welcome {
    std::string token;
    std::uint64_t player = 0;
    std::vector<std::string> teams;  // empty while teams are off
    std::optional<std::size_t> team;
    bool fixed = false;  // the custom layout put the phone in its team
};

// Why a phone's connection ends, as its page is told.
enum class PhoneClosing : std::uint8_t {
    Off,       // phones were turned off, or Tallix quit: the code has ended
    NewCode,   // the moderator made a new join code
    Removed,   // the moderator removed the phone
    Replaced,  // the same phone joined on another connection (another tab)
    Full,      // every phone's place is taken
    NoSeat,    // every seat is taken: a new phone cannot have one
};

std::string welcome_message(const Welcome& welcome);
std::string state_message(const PhoneShows& shows);
std::string ping_message(double server_stamp);
std::string closed_message(PhoneClosing why);

}  // namespace tallix
