#pragma once
// What the program keeps between runs: the moderator's choices, read from the
// settings file at start and written back whenever the moderator changes one.

#include <cstdint>
#include <map>
#include <string>

#include "game/rule_timers.hpp"
#include "game/scoring_rules.hpp"
#include "game/teams.hpp"

namespace tallix {

// Where phones join: the port, and the address listened on (empty: the
// address of the network the default route leads to).
struct PhoneSettings {
    std::uint16_t port = 8737;
    std::string address;
    bool operator==(const PhoneSettings&) const = default;
};

struct Settings {
    TeamSetup teams;
    TimerSettings timers;
    ScoringSettings scoring;
    PhoneSettings phones;
    // The names of the units' players, by player number (a phone's player
    // names themselves), at most TEAM_NAME_LIMIT characters.
    std::map<std::uint64_t, std::string> player_names;
    bool announce = true;
    bool stay_on_top = true;
    bool operator==(const Settings&) const = default;
};

}  // namespace tallix
