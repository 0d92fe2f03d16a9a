#include "phones/phone_messages.hpp"

#include <fmt/format.h>

#include <cmath>

#include "game/teams.hpp"
#include "phones/json_object.hpp"
#include "plumbing/json_string.hpp"
#include "plumbing/unicode_text.hpp"

namespace tallix {

namespace {

template <class T>
const T* field(const JsonObject& object, std::string_view key) {
    const auto found = object.find(key);
    return found == object.end() ? nullptr : std::get_if<T>(&found->second);
}

std::optional<double> finite_number(const JsonObject& object, std::string_view key) {
    const double* number = field<double>(object, key);
    if (number == nullptr || !std::isfinite(*number)) return std::nullopt;
    return *number;
}

std::optional<PhoneMessage> join(const JsonObject& object) {
    const std::string* token = field<std::string>(object, "id");
    if (token == nullptr || (!token->empty() && !is_phone_token(*token))) return std::nullopt;
    JoinMessage message{*token, {}, std::nullopt};
    if (const std::string* name = field<std::string>(object, "name");
        name != nullptr && character_count(*name) <= TEAM_NAME_LIMIT && !has_control_character(*name)) {
        message.name = *name;
    }
    // A team's place is a small whole number; -1 (or anything else) is none.
    if (const auto team = finite_number(object, "team"); team && *team >= 0 && *team < 1000 && *team == std::floor(*team)) {
        message.team = static_cast<std::size_t>(*team);
    }
    return message;
}

const char* state_name(PhoneState state) {
    switch (state) {
        case PhoneState::Ready: return "ready";
        case PhoneState::Turn: return "turn";
        case PhoneState::Queued: return "queued";
        case PhoneState::Out: return "out";
        case PhoneState::Locked: return "locked";
        case PhoneState::Check: return "check";
        case PhoneState::Closed: return "closed";
    }
    return "ready";
}

}  // namespace

bool is_phone_token(std::string_view token) {
    if (token.size() != PHONE_TOKEN_LENGTH) return false;
    for (char c : token) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::optional<PhoneMessage> read_phone_message(std::string_view text) {
    const auto object = read_json_object(text);
    if (!object) return std::nullopt;
    const std::string* type = field<std::string>(*object, "t");
    if (type == nullptr) return std::nullopt;
    if (*type == "join") return join(*object);
    if (*type == "tap") {
        if (object->contains("at") && !finite_number(*object, "at")) return std::nullopt;
        return TapMessage{finite_number(*object, "at")};
    }
    if (*type == "pong") {
        const auto stamp = finite_number(*object, "s");
        const auto page = finite_number(*object, "p");
        if (!stamp || !page) return std::nullopt;
        return PongMessage{*stamp, *page};
    }
    return std::nullopt;
}

std::string welcome_message(const Welcome& welcome) {
    std::vector<std::string> teams;
    for (const std::string& team : welcome.teams) teams.push_back(json_string(team));
    return fmt::format(R"({{"t":"welcome","id":{},"player":{},"teams":[{}],"team":{},"fixed":{}}})",
                       json_string(welcome.token), welcome.player, fmt::join(teams, ","),
                       welcome.team ? static_cast<long long>(*welcome.team) : -1LL, welcome.fixed);
}

std::string state_message(const PhoneShows& shows) {
    std::string message = fmt::format(R"({{"t":"state","s":"{}")", state_name(shows.state));
    if (shows.state == PhoneState::Queued || shows.state == PhoneState::Check) message += fmt::format(R"(,"n":{})", shows.n);
    if (shows.score) message += fmt::format(R"(,"score":{})", *shows.score);
    return message + "}";
}

std::string ping_message(double server_stamp) {
    return fmt::format(R"({{"t":"ping","s":{}}})", server_stamp);
}

std::string closed_message(PhoneClosing why) {
    const char* reason = "off";
    switch (why) {
        case PhoneClosing::Off: reason = "off"; break;
        case PhoneClosing::NewCode: reason = "code"; break;
        case PhoneClosing::Removed: reason = "removed"; break;
        case PhoneClosing::Replaced: reason = "replaced"; break;
        case PhoneClosing::Full: reason = "full"; break;
        case PhoneClosing::NoSeat: reason = "seats"; break;
    }
    return fmt::format(R"({{"t":"closed","why":"{}"}})", reason);
}

}  // namespace tallix
