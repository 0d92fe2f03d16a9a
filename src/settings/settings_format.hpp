#pragma once
// The settings file's format: TOML, read into Settings with every problem
// found, and written back over the file as it was, so that keys this program
// does not know survive a save.
//
//   announce = true
//   stay_on_top = true
//   [teams]
//   layout = "off" | "units" | "split" | "custom"
//   names = ["Red", "Blue"]
//   members = [[1, 2, 5, 6], [3, 4, 7, 8]]   # custom: player numbers per team
//   [timers]
//   rules = "naqt" | "acf" | "science-bowl" | "custom"
//   answer_seconds = 0          # the answer timer; 0 keeps it off
//   tossup_seconds = 5          # custom rules: the time to buzz,
//   bonus_seconds = 5           # for a bonus part,
//   computation_seconds = 0     # for a computation tossup (0: none),
//   bonus_warning_seconds = 1   # and the bonus warning before its end (0: none)
//   [scoring]
//   acf_power = 0               # ACF rules: a power's value (0: no powers)
//   correct = 10                # custom rules: a correct tossup,
//   power = 15                  # a power (0: none),
//   neg = -5                    # the first team's wrong interruption (0: none),
//   interruption_award = 0      # or what it gives the other team,
//   bonus_parts = 3             # a bonus's parts,
//   bonus_part_points = 10      # each part's value,
//   bouncebacks = false         # the other team may answer the parts missed,
//   tossups = 20                # regulation's tossups (0: the moderator ends it),
//   overtime = "sudden-death"   # or "three-then-sudden-death" or "tie-stands"
//   [players]
//   1 = "Ann"                   # a unit's player's name, by player number
//   [phones]
//   port = 8737
//   address = "192.168.1.20"    # default: the default route's address

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings.hpp"

namespace tallix {

struct SettingsProblem {
    std::size_t line = 0;  // 1-based; 0 when the problem has no line of its own
    std::string text;      // what is wrong and what is used instead
    bool operator==(const SettingsProblem&) const = default;
};

struct ReadSettings {
    Settings settings;
    std::vector<SettingsProblem> problems;
};

// Every bad key falls back to its default and the rest is used; a text that
// is not TOML at all gives the defaults and one problem.
ReadSettings read_settings(std::string_view text);

// The file's new text: `original` (the text as read, possibly not TOML) with
// this program's keys set from `settings` and every other key kept.
std::string write_settings(const Settings& settings, std::string_view original);

}  // namespace tallix
