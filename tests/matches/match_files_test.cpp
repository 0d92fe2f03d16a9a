// The match files' formats: Tallix's own record read back as written (and a
// damaged or newer one refused), the QBJ file's shape, the scoresheet's
// escaping, the times and the names.

#include <gtest/gtest.h>

#include "matches/iso_time.hpp"
#include "matches/match_file_name.hpp"
#include "matches/match_log.hpp"
#include "matches/qbj_file.hpp"
#include "matches/scoresheet.hpp"

namespace tallix {
namespace {

using namespace std::chrono;

const Side RED{0, 0};
const Side BLUE{1, 0};
const WallTime STARTED = sys_days(year(2026) / December / 18) + hours(8) + minutes(41) + seconds(3);

MatchRecord played_match() {
    MatchSetup setup{scoring_of(TimerRules::Naqt, {}), "NAQT", {{RED, "Red <A&B>"}, {BLUE, "Blue \"Zoë\""}}, {}, STARTED};
    setup.players = {{1, "Ann", RED, 1}, {2, "Player 2", RED, 1}, {3, "Bo\\b", BLUE, 1}, {9, "Cy", BLUE, 3}};
    Match match(setup);
    match.buzz(1, STARTED + seconds(30), false);
    match.late_press({3, 12.4, false});
    match.late_press({9, 3.0, true});
    match.wrong();
    match.buzz(3, STARTED + seconds(41), true);
    match.correct(false);
    match.bonus(2);
    match.next_tossup();
    match.buzz(2, STARTED + milliseconds(95'123), false);
    match.correct(true);
    match.bonus(3);
    match.next_tossup();
    match.next_tossup();  // dead
    return MatchRecord{match.setup(), match.entries(), 4, false};
}

TEST(MatchLog, ReadsBackWhatItWrote) {
    const MatchRecord record = played_match();
    const std::string text = write_match_log(record, minutes(60));
    const auto read = read_match_log(text);
    ASSERT_TRUE(std::holds_alternative<MatchRecord>(read)) << std::get<std::string>(read);
    const MatchRecord& back = std::get<MatchRecord>(read);
    EXPECT_EQ(back.setup, record.setup);
    EXPECT_EQ(back.entries, record.entries);
    EXPECT_EQ(back.round, 4u);
    EXPECT_FALSE(back.finished);
    EXPECT_EQ(Match(back.setup, back.entries).score_line(), "Score: Red <A&B> 40, Blue \"Zoë\" 30 — after tossup 3");
}

TEST(MatchLog, ADamagedFileOrOneFromANewerTallixIsNotOpened) {
    const std::string good = write_match_log(played_match(), minutes(0));
    struct Case {
        const char* name;
        std::string text;
        std::string why;
    };
    for (const Case& c : {
             Case{"empty", "", "an empty file"},
             Case{"newer", "tallix-match\t2\n" + good.substr(good.find('\n') + 1), "written by a newer Tallix (version 2)"},
             Case{"cut short", good.substr(0, good.size() - 3), "line 23: the file ends in the middle of a line"},
             Case{"unknown line", good + "dance\n", "line 24: an unknown line \"dance\""},
             Case{"not a match", "hello\n", "line 1: not a Tallix match"},
         }) {
        const auto read = read_match_log(c.text);
        ASSERT_TRUE(std::holds_alternative<std::string>(read)) << c.name;
        EXPECT_EQ(std::get<std::string>(read), c.why) << c.name;
    }
}

TEST(IsoTime, WrittenWithTheLocalOffsetAndReadBack) {
    const WallTime at = STARTED + milliseconds(7);
    EXPECT_EQ(iso_time(at, minutes(60)), "2026-12-18T09:41:03.007+01:00");
    EXPECT_EQ(iso_time(at, -minutes(5 * 60 + 30)), "2026-12-18T03:11:03.007-05:30");
    for (const minutes offset : {minutes(0), minutes(60), -minutes(330), minutes(14 * 60)}) {
        const auto read = read_iso_time(iso_time(at, offset));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->at, at);
        EXPECT_EQ(read->offset, offset);
    }
    EXPECT_FALSE(read_iso_time("2026-02-30T09:41:03.007+01:00")) << "no such day";
    EXPECT_FALSE(read_iso_time("2026-12-18 09:41:03"));
}

TEST(MatchFileName, SafeOnEveryFileSystem) {
    struct Case {
        std::vector<std::string> teams;
        std::string name;
    };
    for (const Case& c : {
             Case{{"Red", "Blue"}, "2026-12-18 09.41 Red vs Blue"},
             Case{{"A/B", "C:\\D?*"}, "2026-12-18 09.41 A_B vs C__D__"},
             Case{{"Zoë", "Тест"}, "2026-12-18 09.41 Zoë vs Тест"},
             Case{{}, "2026-12-18 09.41"},
         }) {
        EXPECT_EQ(match_file_name("2026-12-18 09.41", c.teams), c.name);
    }
    EXPECT_EQ(safe_file_name("CON"), "_CON");
    EXPECT_EQ(safe_file_name("lpt1.txt"), "_lpt1.txt");
    EXPECT_EQ(safe_file_name("Red. "), "Red");
    const std::string long_name = safe_file_name(std::string(200, 'x') + "ë", 121);
    EXPECT_EQ(long_name, std::string(121, 'x'));
    EXPECT_EQ(safe_file_name(std::string(120, 'x') + "ë", 121), std::string(120, 'x')) << "never half a character";
    EXPECT_EQ(match_id_of("2026-12-18 09.41 Red vs Blue (2)"), "match_2026_12_18_09_41_red_vs_blue_2");
}

TEST(QbjFile, TwoTeamsOnlyWithTheMatchUnderANumberedRound) {
    const MatchRecord record = played_match();
    const auto qbj = qbj_file(record, "match_x", minutes(60));
    ASSERT_TRUE(qbj);
    for (const char* part : {
             R"({"version":"2.1.1","objects":[)",
             R"("rounds":[{"type":"Round","id":"round_4","name":"4","matches":[{"$ref":"match_x"}]}])",
             R"({"type":"Match","id":"match_x","tossups_read":3,"overtime_tossups_read":0,)",
             R"("team":{"type":"Team","id":"team_1","name":"Red <A&B>"},"forfeit_loss":false,"points":40,)",
             R"("name":"Blue \"Zoë\"")",
             R"({"player":{"type":"Player","id":"player_9","name":"Cy"},"tossups_heard":1,)",
             R"({"first_question":3,"players":[{"$ref":"player_3"},{"$ref":"player_9"}],"reason":"segment_break"})",
             R"("buzz_position":{"time":"2026-12-18T09:41:33.000+01:00"},"result":{"$ref":"answer_neg"})",
             R"("bonus":{"parts":[{"controlled_points":10},{"controlled_points":10},{"controlled_points":0}]})",
             R"({"question_number":3,"buzzes":[]})",
             R"("name":"Bo\\b")",
             R"(then Bo\\b (Blue \"Zoë\") +12 ms, Cy (Blue \"Zoë\") +3 ms (too close to call).)",
         }) {
        EXPECT_NE(qbj->find(part), std::string::npos) << part << "\n" << *qbj;
    }

    MatchRecord players = record;
    players.setup.competitors = {{Side{std::nullopt, 1}, "Ann"}, {Side{std::nullopt, 3}, "Bob"}};
    EXPECT_FALSE(qbj_file(players, "match_x", minutes(0))) << "without two teams, no QBJ";
}

TEST(Scoresheet, NamesAreEscapedAndEveryTossupIsARow) {
    const std::string html = scoresheet_html(played_match(), minutes(60));
    EXPECT_EQ(html.find("<A&B>"), std::string::npos);
    EXPECT_NE(html.find("Red &lt;A&amp;B&gt; vs Blue &quot;Zoë&quot;"), std::string::npos);
    EXPECT_EQ(html.find("http"), std::string::npos) << "nothing from outside";
    EXPECT_NE(html.find("<td class=\"tossup\">3</td>"), std::string::npos);
    EXPECT_NE(html.find("too close to call"), std::string::npos);
    EXPECT_NE(html.find("Captain, Blue &quot;Zoë&quot;"), std::string::npos);
}

}  // namespace
}  // namespace tallix
