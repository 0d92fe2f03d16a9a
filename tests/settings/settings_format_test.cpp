// The settings file's text: what each key sets, every bad key falling back
// to its default with a message naming the line, and saves that keep what
// this program does not know.

#include "settings/settings_format.hpp"

#include <gtest/gtest.h>

namespace tallix {

// Stands outside the unnamed namespace, beside SettingsProblem, because GoogleTest finds PrintTo
// through the namespace of the argument's type. A failed comparison of problem lists then prints
// lines and messages instead of raw bytes.
void PrintTo(const SettingsProblem& problem, std::ostream* os) { *os << "line " << problem.line << ": " << problem.text; }

namespace {

// One settings text with the exact result of reading it. Rows with an empty problem list are texts
// that must be accepted without a message.
struct BadCase {
    const char* name;
    const char* text;
    Settings expected;
    std::vector<SettingsProblem> problems;
};

// Everything but the timers stays at its default, so the comparison also catches a timer key that
// disturbs another setting.
Settings with_timers(TimerSettings timers) {
    Settings settings;
    settings.timers = timers;
    return settings;
}

// The default arguments repeat the fallbacks the messages below name (5 seconds for tossup and
// bonus, 1 for the warning), so a row spells out only the figures its text changes.
TimerSettings timers(TimerRules rules, std::chrono::seconds answer, std::chrono::seconds tossup = std::chrono::seconds(5),
                     std::chrono::seconds bonus = std::chrono::seconds(5),
                     std::chrono::seconds warning = std::chrono::seconds(1)) {
    TimerSettings settings;
    settings.rules = rules;
    settings.answer = answer;
    settings.tossup = tossup;
    settings.bonus = bonus;
    settings.bonus_warning = warning;
    return settings;
}

// Both flags default to true, as in a default Settings; a row passes false only where its text
// turns one off.
Settings with_teams(TeamSetup teams, bool announce = true, bool stay_on_top = true) {
    Settings settings;
    settings.teams = std::move(teams);
    settings.announce = announce;
    settings.stay_on_top = stay_on_top;
    return settings;
}

// Prints the row's name alone, since the parameter would otherwise appear in test output as a dump
// of its bytes.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class SettingsText : public ::testing::TestWithParam<BadCase> {};

// Both comparisons are exact: an extra problem, a missing one or a different order fails just as a
// wrong setting does.
TEST_P(SettingsText, ReadsWhatItCanAndNamesEveryProblem) {
    const BadCase& c = GetParam();
    const ReadSettings read = read_settings(c.text);
    EXPECT_EQ(read.settings, c.expected);
    EXPECT_EQ(read.problems, c.problems);
}

const BadCase CASES[] = {
    {"EmptyFileIsTheDefaults", "", Settings{}, {}},
    {"EveryKey",
     "announce = false\nstay_on_top = false\n[teams]\nlayout = \"custom\"\nnames = [\"Équipe\", \"Blue\"]\n"
     "members = [[1, 2, 5, 6], [3, 4, 7, 8]]\n",
     with_teams({TeamLayout::Custom, {"Équipe", "Blue"}, {{1, 2, 5, 6}, {3, 4, 7, 8}}}, false, false),
     {}},
    {"NotToml", "announce = \n[teams\n", Settings{},
     {{1, "not a TOML file (error while parsing key-value pair: expected value, saw '\\n'); using the defaults"}}},
    {"UnknownLayoutKeepsTheRest", "announce = false\n[teams]\nlayout = \"pairs\"\nnames = [\"A\"]\n",
     with_teams({TeamLayout::Off, {"A"}, {}}, false),
     {{3, "unknown team layout \"pairs\" (\"off\", \"units\", \"split\" or \"custom\"); teams are off"}}},
    {"PlayerInTwoTeamsRefusesTheCustomTeamsWhole",
     "[teams]\nlayout = \"custom\"\nmembers = [[1, 2], [2, 3]]\n", Settings{},
     {{3, "player 2 is in two teams; the custom teams are not used"},
      {2, "teams.layout is \"custom\" but no custom teams are defined (teams.members); teams are off"}}},
    {"NameOverTheLimitOrWithAControlCharacter",
     "[teams]\nlayout = \"units\"\nnames = [\"abcdefghijklmnopqrstuvwxyz0123456\", \"ok\", \"bad\\u0007\", 3]\n",
     with_teams({TeamLayout::Units, {"", "ok", "", ""}, {}}),
     {{3, "team name 1 is longer than 32 characters; using \"Team 1\""},
      {3, "team name 3 holds a control character; using \"Team 3\""},
      {3, "team name 4 must be a text; using \"Team 4\""}}},
    {"ThirtyTwoCharactersOfAnyScriptAreFine", "[teams]\nnames = [\"ÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉ\"]\n",
     with_teams({TeamLayout::Off, {"ÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉ"}, {}}), {}},
    {"WrongTypes", "announce = \"yes\"\nteams = 5\n", Settings{},
     {{1, "announce must be true or false; using true"}, {2, "teams must be a table ([teams]); teams are off"}}},
    {"TimerRulesAndTheAnswerTimer", "[timers]\nrules = \"science-bowl\"\nanswer_seconds = 2\n",
     with_timers(timers(TimerRules::ScienceBowl, std::chrono::seconds(2))), {}},
    {"CustomTimerFigures",
     "[timers]\nrules = \"custom\"\ntossup_seconds = 8\nbonus_seconds = 600\nbonus_warning_seconds = 30\n",
     with_timers(timers(TimerRules::Custom, std::chrono::seconds(0), std::chrono::seconds(8), std::chrono::seconds(600),
                        std::chrono::seconds(30))),
     {}},
    {"DurationsOutsideOneToSixHundredSeconds",
     "[timers]\nrules = \"nqat\"\ntossup_seconds = 0\nbonus_seconds = 601\nanswer_seconds = \"3\"\n",
     Settings{},
     {{2, "timers.rules must be \"naqt\", \"acf\", \"science-bowl\" or \"custom\"; using ACF rules"},
      {5, "timers.answer_seconds must be a whole number of seconds from 0 to 600; using 0"},
      {3, "timers.tossup_seconds must be a whole number of seconds from 1 to 600; using 5"},
      {4, "timers.bonus_seconds must be a whole number of seconds from 1 to 600; using 5"}}},
    {"BonusWarningNotBeforeTheEnd", "[timers]\nbonus_seconds = 3\nbonus_warning_seconds = 3\n",
     with_timers(timers(TimerRules::Acf, std::chrono::seconds(0), std::chrono::seconds(5), std::chrono::seconds(3))),
     {{3, "timers.bonus_warning_seconds must be shorter than timers.bonus_seconds; using 1"}}},
    {"MembersMustBePlayerNumbers", "[teams]\nmembers = [[1, 0]]\n", Settings{},
     {{2, "teams.members may hold only player numbers (1, 2, ...); the custom teams are not used"}}},
};

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores, or GoogleTest rejects it.
INSTANTIATE_TEST_SUITE_P(Settings, SettingsText, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsSave, KeepsKeysItDoesNotKnowAndReadsBackTheSame) {
    // Unknown keys sit in three places: at the top level, inside a table the program also writes,
    // and in a table of their own. The known layout is "off" here, so the save must replace it
    // while leaving its neighbour alone.
    const std::string original =
        "# the moderator's own note\nvolume = 7\n[teams]\nlayout = \"off\"\nfavourite = \"Blue\"\n[extra]\nkey = 1\n";
    Settings settings;
    settings.announce = false;
    settings.teams = {TeamLayout::Custom, {"Rouge", "Ночь"}, {{1, 3}, {2}}};
    const std::string saved = write_settings(settings, original);

    const ReadSettings read = read_settings(saved);
    EXPECT_TRUE(read.problems.empty());
    EXPECT_EQ(read.settings, settings);
    EXPECT_NE(saved.find("volume = 7"), std::string::npos) << saved;
    // The save writes the text out anew rather than copying it, so the value comes back in single
    // quotes though the original had double ones.
    EXPECT_NE(saved.find("favourite = 'Blue'"), std::string::npos) << saved;
    EXPECT_NE(saved.find("[extra]"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Ночь"), std::string::npos) << "names stay readable: " << saved;
}

TEST(SettingsSave, CustomTimerFiguresAreWrittenOnlyForCustomRules) {
    Settings settings;
    // The tossup figure is 9 rather than the default 5, so the read-back can match only if it was
    // really written.
    settings.timers = timers(TimerRules::Custom, std::chrono::seconds(4), std::chrono::seconds(9));
    const std::string custom = write_settings(settings, "");
    EXPECT_EQ(read_settings(custom).settings, settings);
    EXPECT_NE(custom.find("tossup_seconds = 9"), std::string::npos) << custom;

    // Only the rules change and the 9 stays in the settings, so its absence from the text comes
    // from the rules alone. There is no read-back comparison here because a figure left out cannot
    // return.
    settings.timers.rules = TimerRules::Naqt;
    const std::string naqt = write_settings(settings, "");
    EXPECT_EQ(naqt.find("tossup_seconds"), std::string::npos) << naqt;
    EXPECT_NE(naqt.find("rules = 'naqt'"), std::string::npos) << naqt;
    // The answer timer does not belong to the custom figures and is written under these rules too.
    EXPECT_NE(naqt.find("answer_seconds = 4"), std::string::npos) << naqt;
}

TEST(SettingsSave, OverAFileThatIsNotTomlWritesAWholeNewOne) {
    Settings settings;
    // A value other than the default makes the comparison below fail if the save produced an empty
    // file or the read fell back to defaults.
    settings.stay_on_top = false;
    const ReadSettings read = read_settings(write_settings(settings, "this is [not toml"));
    EXPECT_TRUE(read.problems.empty());
    EXPECT_EQ(read.settings, settings);
}

TEST(SettingsScoring, CustomFiguresPlayersNamesAndBadValues) {
    const ReadSettings read = read_settings(
        "[timers]\nrules = \"custom\"\n[scoring]\ncorrect = 20\npower = 0\nneg = -10\nbouncebacks = true\n"
        "tossups = 24\novertime = \"tie-stands\"\nbonus_parts = 7\n"
        "[players]\n1 = \"Ann\"\n12 = \"Zoë\"\nzero = \"x\"\n3 = 5\n");
    const ScoringRules& custom = read.settings.scoring.custom;
    EXPECT_EQ(custom.correct, 20);
    EXPECT_EQ(custom.power, 0);
    EXPECT_EQ(custom.neg, -10);
    EXPECT_TRUE(custom.bouncebacks);
    EXPECT_EQ(custom.tossups, 24);
    EXPECT_EQ(custom.overtime, Overtime::TieStands);
    EXPECT_EQ(custom.bonus_parts, 3) << "at most three parts: keys 0-3";
    EXPECT_EQ(read.settings.player_names, (std::map<std::uint64_t, std::string>{{1, "Ann"}, {12, "Zoë"}}));
    // The three are bonus_parts = 7, the player key "zero" and the number given as player 3's
    // name. This must be an ASSERT, because indexing a shorter list below would be undefined.
    ASSERT_EQ(read.problems.size(), 3u);
    EXPECT_EQ(read.problems[0].text, "scoring.bonus_parts must be a whole number from 0 to 3; using 3");

    // The settings now hold only accepted values, with 3 in place of 7, so what is saved from them
    // must read back equal and without a single problem.
    const std::string saved = write_settings(read.settings, "");
    EXPECT_EQ(read_settings(saved).settings, read.settings);
    EXPECT_TRUE(read_settings(saved).problems.empty()) << saved;
}

TEST(SettingsSave, DefaultNamesAndNoCustomTeamsLeaveNoKeys) {
    // The old text holds names and members that the settings lack. Merging without removing them
    // would bring back "Old" and a team of player 1 at the next read.
    const std::string saved = write_settings(Settings{}, "[teams]\nnames = [\"Old\"]\nmembers = [[1]]\n");
    // The search covers the whole text, so no other key containing "names" may be written for
    // default settings either.
    EXPECT_EQ(saved.find("names"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("members"), std::string::npos) << saved;
    EXPECT_EQ(read_settings(saved).settings, Settings{});
}

}  // namespace
}  // namespace tallix
