#include "settings/settings_format.hpp"

#include <fmt/format.h>

// The library is used from its headers alone, in this one file, so that the
// program carries no shared library for it and the rest of the build does not
// pay its compile time.
#define TOML_HEADER_ONLY 1
#include <toml++/toml.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <optional>
#include <sstream>
#include <utility>

#include "plumbing/mid_sentence.hpp"
#include "plumbing/unicode_text.hpp"

namespace tallix {

namespace {

constexpr std::array<std::pair<std::string_view, TeamLayout>, 4> LAYOUT_KEYS{{
    {"off", TeamLayout::Off},
    {"units", TeamLayout::Units},
    {"split", TeamLayout::Split},
    {"custom", TeamLayout::Custom},
}};

std::string_view layout_key(TeamLayout layout) {
    for (const auto& [key, value] : LAYOUT_KEYS) {
        if (value == layout) return key;
    }
    return "off";
}

std::size_t line_of(const toml::node& node) { return node.source().begin.line; }

// Reads one table of the file into `settings`, noting every problem.
class Reader {
public:
    explicit Reader(std::vector<SettingsProblem>& problems) : problems_(problems) {}

    void flag(const toml::table& table, std::string_view key, bool& value) {
        const toml::node* node = table.get(key);
        if (node == nullptr) return;
        if (const auto read = node->value_exact<bool>()) {
            value = *read;
            return;
        }
        note(*node, fmt::format("{} must be true or false; using {}", key, value));
    }

    void timers(const toml::table& file, TimerSettings& timers) {
        const toml::node* node = file.get("timers");
        if (node == nullptr) return;
        const toml::table* table = node->as_table();
        if (table == nullptr) {
            note(*node, "timers must be a table ([timers]); using ACF rules");
            return;
        }
        rules(*table, timers.rules);
        duration(*table, "answer_seconds", timers.answer, seconds(0));
        duration(*table, "tossup_seconds", timers.tossup, SHORTEST_TIMER);
        duration(*table, "bonus_seconds", timers.bonus, SHORTEST_TIMER);
        duration(*table, "computation_seconds", timers.computation, seconds(0));
        duration(*table, "bonus_warning_seconds", timers.bonus_warning, seconds(0));
        if (timers.bonus_warning >= timers.bonus) {
            const seconds fallback = std::min(TimerSettings{}.bonus_warning, timers.bonus - seconds(1));
            note(*table->get("bonus_warning_seconds"),
                 fmt::format("timers.bonus_warning_seconds must be shorter than timers.bonus_seconds; using {}",
                             fallback.count()));
            timers.bonus_warning = fallback;
        }
    }

    void phones(const toml::table& file, PhoneSettings& phones) {
        const toml::node* node = file.get("phones");
        if (node == nullptr) return;
        const toml::table* table = node->as_table();
        if (table == nullptr) {
            note(*node, "phones must be a table ([phones]); using port 8737 on the default route's address");
            return;
        }
        if (const toml::node* port = table->get("port")) {
            const auto number = port->value_exact<std::int64_t>();
            if (number && *number >= 1 && *number <= 65535) {
                phones.port = static_cast<std::uint16_t>(*number);
            } else {
                note(*port, fmt::format("phones.port must be a port number from 1 to 65535; using {}", phones.port));
            }
        }
        if (const toml::node* address = table->get("address")) {
            const auto text = address->value_exact<std::string>();
            // Checked as an address when phones are turned on.
            if (text && !has_control_character(*text)) {
                phones.address = *text;
            } else {
                note(*address, "phones.address must be an address such as \"192.168.1.20\"; using the default "
                               "route's address");
            }
        }
    }

    void scoring(const toml::table& file, ScoringSettings& scoring) {
        const toml::node* node = file.get("scoring");
        if (node == nullptr) return;
        const toml::table* table = node->as_table();
        if (table == nullptr) {
            note(*node, "scoring must be a table ([scoring]); using the rules' own figures");
            return;
        }
        ScoringRules& custom = scoring.custom;
        points(*table, "acf_power", scoring.acf_power, 0, 100);
        points(*table, "correct", custom.correct, 1, 100);
        points(*table, "power", custom.power, 0, 100);
        points(*table, "neg", custom.neg, -100, 0);
        points(*table, "interruption_award", custom.interruption_award, 0, 100);
        points(*table, "bonus_parts", custom.bonus_parts, 0, 3);
        points(*table, "bonus_part_points", custom.bonus_part_points, 1, 100);
        points(*table, "tossups", custom.tossups, 0, 100);
        bool bouncebacks = custom.bouncebacks;
        flag(*table, "bouncebacks", bouncebacks);
        custom.bouncebacks = bouncebacks;
        if (const toml::node* overtime = table->get("overtime")) {
            const auto key = overtime->value_exact<std::string>();
            if (key && *key == "sudden-death") {
                custom.overtime = Overtime::SuddenDeath;
            } else if (key && *key == "three-then-sudden-death") {
                custom.overtime = Overtime::ThreeTossupsThenSuddenDeath;
            } else if (key && *key == "tie-stands") {
                custom.overtime = Overtime::TieStands;
            } else {
                note(*overtime, "scoring.overtime must be \"sudden-death\", \"three-then-sudden-death\" or "
                                "\"tie-stands\"; using sudden death");
            }
        }
    }

    void players(const toml::table& file, std::map<std::uint64_t, std::string>& names) {
        const toml::node* node = file.get("players");
        if (node == nullptr) return;
        const toml::table* table = node->as_table();
        if (table == nullptr) {
            note(*node, "players must be a table of names by player number ([players]); players are unnamed");
            return;
        }
        for (const auto& [key, value] : *table) {
            std::uint64_t player = 0;
            const std::string_view number = key.str();
            const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), player);
            const auto text = value.value_exact<std::string>();
            if (error != std::errc() || end != number.data() + number.size() || player == 0) {
                note(value, fmt::format("players.{} is no player number; that name is not used", number));
            } else if (!text || character_count(*text) > TEAM_NAME_LIMIT || has_control_character(*text)) {
                note(value, fmt::format("player {}'s name must be a text of at most {} characters without control "
                                        "characters; the player is unnamed",
                                        player, TEAM_NAME_LIMIT));
            } else if (!text->empty()) {
                names[player] = *text;
            }
        }
    }

    void teams(const toml::table& file, TeamSetup& setup) {
        const toml::node* node = file.get("teams");
        if (node == nullptr) return;
        const toml::table* table = node->as_table();
        if (table == nullptr) {
            note(*node, "teams must be a table ([teams]); teams are off");
            return;
        }
        names(*table, setup.names);
        members(*table, setup.members);
        layout(*table, setup);
    }

private:
    void note(const toml::node& node, std::string text) { problems_.push_back({line_of(node), std::move(text)}); }

    void rules(const toml::table& table, TimerRules& rules) {
        const toml::node* node = table.get("rules");
        if (node == nullptr) return;
        const auto key = node->value_exact<std::string>();
        for (const RuleSet& set : RULE_SETS) {
            if (key && set.key == *key) {
                rules = set.rules;
                return;
            }
        }
        note(*node, "timers.rules must be \"naqt\", \"acf\", \"science-bowl\" or \"custom\"; using ACF rules");
    }

    // A whole number of points from `lowest` to `highest`.
    void points(const toml::table& table, std::string_view key, int& value, int lowest, int highest) {
        const toml::node* node = table.get(key);
        if (node == nullptr) return;
        const auto number = node->value_exact<std::int64_t>();
        if (number && *number >= lowest && *number <= highest) {
            value = static_cast<int>(*number);
            return;
        }
        note(*node, fmt::format("scoring.{} must be a whole number from {} to {}; using {}", key, lowest, highest, value));
    }

    // A whole number of seconds up to LONGEST_TIMER, from `shortest` (0 where it means off).
    void duration(const toml::table& table, std::string_view key, seconds& value, seconds shortest) {
        const toml::node* node = table.get(key);
        if (node == nullptr) return;
        const auto number = node->value_exact<std::int64_t>();
        if (number && *number >= shortest.count() && *number <= LONGEST_TIMER.count()) {
            value = seconds(*number);
            return;
        }
        note(*node, fmt::format("timers.{} must be a whole number of seconds from {} to {}; using {}", key,
                                shortest.count(), LONGEST_TIMER.count(), value.count()));
    }

    void layout(const toml::table& table, TeamSetup& setup) {
        const toml::node* node = table.get("layout");
        if (node == nullptr) return;
        const auto key = node->value_exact<std::string>();
        if (!key) {
            note(*node, "teams.layout must be a text: \"off\", \"units\", \"split\" or \"custom\"; teams are off");
            return;
        }
        for (const auto& [name, layout] : LAYOUT_KEYS) {
            if (name != *key) continue;
            if (layout == TeamLayout::Custom && setup.members.empty()) {
                note(*node, "teams.layout is \"custom\" but no custom teams are defined (teams.members); teams are off");
                return;
            }
            setup.layout = layout;
            return;
        }
        note(*node, fmt::format("unknown team layout \"{}\" (\"off\", \"units\", \"split\" or \"custom\"); teams are off",
                                *key));
    }

    void names(const toml::table& table, std::vector<std::string>& names) {
        const toml::node* node = table.get("names");
        if (node == nullptr) return;
        const toml::array* array = node->as_array();
        if (array == nullptr) {
            note(*node, "teams.names must be a list of names; using \"Team 1\", \"Team 2\", ...");
            return;
        }
        for (std::size_t team = 0; team < array->size(); ++team) {
            const toml::node& entry = *array->get(team);
            const std::string fallback = fmt::format("Team {}", team + 1);
            std::string name;
            if (const auto text = entry.value_exact<std::string>()) {
                if (character_count(*text) > TEAM_NAME_LIMIT) {
                    note(entry, fmt::format("team name {} is longer than {} characters; using \"{}\"", team + 1,
                                            TEAM_NAME_LIMIT, fallback));
                } else if (has_control_character(*text)) {
                    note(entry, fmt::format("team name {} holds a control character; using \"{}\"", team + 1,
                                            fallback));
                } else {
                    name = *text;
                }
            } else {
                note(entry, fmt::format("team name {} must be a text; using \"{}\"", team + 1, fallback));
            }
            names.push_back(std::move(name));
        }
    }

    void members(const toml::table& table, std::vector<std::vector<std::uint64_t>>& members) {
        const toml::node* node = table.get("members");
        if (node == nullptr) return;
        const auto refuse = [&](const toml::node& where, std::string why) {
            note(where, why + "; the custom teams are not used");
            members.clear();
        };
        const toml::array* teams = node->as_array();
        if (teams == nullptr) return refuse(*node, "teams.members must be a list of lists of player numbers");
        for (const toml::node& team : *teams) {
            const toml::array* players = team.as_array();
            if (players == nullptr) return refuse(team, "each team in teams.members must be a list of player numbers");
            std::vector<std::uint64_t> numbers;
            for (const toml::node& player : *players) {
                const auto number = player.value_exact<std::int64_t>();
                if (!number || *number < 1) {
                    return refuse(player, "teams.members may hold only player numbers (1, 2, ...)");
                }
                numbers.push_back(static_cast<std::uint64_t>(*number));
            }
            members.push_back(std::move(numbers));
        }
        if (const auto twice = player_in_two_teams(members)) {
            refuse(*node, fmt::format("player {} is in two teams", *twice));
        }
    }

    std::vector<SettingsProblem>& problems_;
};

}  // namespace

ReadSettings read_settings(std::string_view text) {
    ReadSettings read;
    toml::table file;
    try {
        file = toml::parse(text);
    } catch (const toml::parse_error& error) {
        read.problems.push_back({error.source().begin.line,
                                 fmt::format("not a TOML file ({}); using the defaults",
                                             mid_sentence(std::string(error.description())))});
        return read;
    }
    Reader reader(read.problems);
    reader.flag(file, "announce", read.settings.announce);
    reader.flag(file, "stay_on_top", read.settings.stay_on_top);
    reader.teams(file, read.settings.teams);
    reader.timers(file, read.settings.timers);
    reader.phones(file, read.settings.phones);
    reader.scoring(file, read.settings.scoring);
    reader.players(file, read.settings.player_names);
    return read;
}

std::string write_settings(const Settings& settings, std::string_view original) {
    toml::table file;
    try {
        file = toml::parse(original);
    } catch (const toml::parse_error&) {
        // What could not be read is kept by the caller (settings.toml.broken).
    }
    file.insert_or_assign("announce", settings.announce);
    file.insert_or_assign("stay_on_top", settings.stay_on_top);

    if (file.get_as<toml::table>("teams") == nullptr) file.insert_or_assign("teams", toml::table{});
    toml::table& teams = *file.get_as<toml::table>("teams");
    const TeamSetup& setup = settings.teams;
    teams.insert_or_assign("layout", std::string(layout_key(setup.layout)));
    if (setup.names.empty()) {
        teams.erase("names");
    } else {
        toml::array names;
        for (const std::string& name : setup.names) names.push_back(name);
        teams.insert_or_assign("names", std::move(names));
    }
    if (setup.members.empty()) {
        teams.erase("members");
    } else {
        toml::array members;
        for (const auto& team : setup.members) {
            toml::array players;
            for (std::uint64_t player : team) players.push_back(static_cast<std::int64_t>(player));
            members.push_back(std::move(players));
        }
        teams.insert_or_assign("members", std::move(members));
    }

    if (file.get_as<toml::table>("timers") == nullptr) file.insert_or_assign("timers", toml::table{});
    toml::table& timers = *file.get_as<toml::table>("timers");
    const TimerSettings& times = settings.timers;
    timers.insert_or_assign("rules", std::string(rule_set(times.rules).key));
    timers.insert_or_assign("answer_seconds", static_cast<std::int64_t>(times.answer.count()));
    // The figures of custom rules; the named rule sets bring their own.
    if (times.rules == TimerRules::Custom) {
        timers.insert_or_assign("tossup_seconds", static_cast<std::int64_t>(times.tossup.count()));
        timers.insert_or_assign("bonus_seconds", static_cast<std::int64_t>(times.bonus.count()));
        timers.insert_or_assign("computation_seconds", static_cast<std::int64_t>(times.computation.count()));
        timers.insert_or_assign("bonus_warning_seconds", static_cast<std::int64_t>(times.bonus_warning.count()));
    }

    if (file.get_as<toml::table>("phones") == nullptr) file.insert_or_assign("phones", toml::table{});
    toml::table& phones = *file.get_as<toml::table>("phones");
    phones.insert_or_assign("port", static_cast<std::int64_t>(settings.phones.port));
    if (settings.phones.address.empty()) {
        phones.erase("address");
    } else {
        phones.insert_or_assign("address", settings.phones.address);
    }

    if (file.get_as<toml::table>("scoring") == nullptr) file.insert_or_assign("scoring", toml::table{});
    toml::table& scoring = *file.get_as<toml::table>("scoring");
    scoring.insert_or_assign("acf_power", static_cast<std::int64_t>(settings.scoring.acf_power));
    // The figures of custom rules; the named rule sets bring their own.
    if (times.rules == TimerRules::Custom) {
        const ScoringRules& custom = settings.scoring.custom;
        scoring.insert_or_assign("correct", static_cast<std::int64_t>(custom.correct));
        scoring.insert_or_assign("power", static_cast<std::int64_t>(custom.power));
        scoring.insert_or_assign("neg", static_cast<std::int64_t>(custom.neg));
        scoring.insert_or_assign("interruption_award", static_cast<std::int64_t>(custom.interruption_award));
        scoring.insert_or_assign("bonus_parts", static_cast<std::int64_t>(custom.bonus_parts));
        scoring.insert_or_assign("bonus_part_points", static_cast<std::int64_t>(custom.bonus_part_points));
        scoring.insert_or_assign("bouncebacks", custom.bouncebacks);
        scoring.insert_or_assign("tossups", static_cast<std::int64_t>(custom.tossups));
        scoring.insert_or_assign("overtime", std::string(custom.overtime == Overtime::TieStands ? "tie-stands"
                                                         : custom.overtime == Overtime::ThreeTossupsThenSuddenDeath
                                                             ? "three-then-sudden-death"
                                                             : "sudden-death"));
    }

    if (settings.player_names.empty()) {
        file.erase("players");
    } else {
        toml::table players;
        for (const auto& [player, name] : settings.player_names) players.insert_or_assign(fmt::format("{}", player), name);
        file.insert_or_assign("players", std::move(players));
    }

    std::ostringstream text;
    text << file << '\n';
    return text.str();
}

}  // namespace tallix
