// Reports no real unit should send, end to end: too short, longer than the
// reader's buffer, and random bytes. None may crash the program or invent a
// press, and the presses they do carry are reported as the decoders read them.

#include <gtest/gtest.h>

#include <random>

#include "controllers/reports.hpp"
#include "reliability/console_session.hpp"
#include "sim_hid/input_reports.hpp"

namespace tallix {
namespace {

using simhid::Bytes;
using testing::check_line;
using testing::ConsoleSession;

constexpr simhid::UnitId BUZZ = 1;    // players 1-4
constexpr simhid::UnitId ARCADE = 2;  // players 5-16
constexpr std::uint64_t ARCADE_FIRST_PLAYER = 5;
const std::string UNITS = "buzz:/dev/hidraw0,arcade:/dev/hidraw1";

Bytes cut(Bytes report, std::size_t length) {
    report.resize(length);
    return report;
}

Bytes padded(Bytes report, std::size_t length, std::uint8_t filler) {
    report.resize(length, filler);
    return report;
}

// Every case ends with a well-formed release and a press of this button, whose
// line shows that the reader has come through everything sent before it.
constexpr std::size_t MARKER_HANDSET = 3;
constexpr std::size_t MARKER_BUTTON = 7;

void send_marker(simhid::Client& hid, simhid::UnitId unit) {
    if (unit == BUZZ) {
        hid.send_report(unit, simhid::buzz_report());
        hid.send_report(unit, simhid::buzz_report(simhid::buzz_red(MARKER_HANDSET)));
    } else {
        hid.send_report(unit, simhid::arcade_report());
        hid.send_report(unit, simhid::arcade_report(simhid::arcade_button(MARKER_BUTTON)));
    }
}

std::string marker_line(simhid::UnitId unit) {
    return check_line(unit == BUZZ ? MARKER_HANDSET + 1 : ARCADE_FIRST_PLAYER + MARKER_BUTTON);
}

// Sends the reports and checks that they print exactly the Check lines of
// `players`, in order. The marker line may also come from the reports
// themselves, so the lines are counted, and a second marker must then be the
// very next line: anything the reports printed beyond `players` comes first.
void expect_exact_presses(ConsoleSession& console, simhid::UnitId unit, const std::vector<Bytes>& reports,
                          const std::vector<std::uint64_t>& players) {
    for (const Bytes& report : reports) console.hid().send_report(unit, report);
    send_marker(console.hid(), unit);
    std::vector<std::string> expected;
    for (std::uint64_t player : players) expected.push_back(check_line(player));
    expected.push_back(marker_line(unit));
    EXPECT_EQ(console.next_lines(expected.size()), expected) << "unit " << unit;

    send_marker(console.hid(), unit);
    EXPECT_EQ(console.next_line(), marker_line(unit)) << "unit " << unit;
}

struct ReportCase {
    const char* name;
    simhid::UnitId unit;
    std::vector<Bytes> reports;
    std::vector<std::uint64_t> players;  // the Check lines they must give
};

void PrintTo(const ReportCase& param, std::ostream* out) { *out << param.name; }

class BadReports : public ::testing::TestWithParam<ReportCase> {};

TEST_P(BadReports, GiveExactlyThePressesTheyCarry) {
    const ReportCase& param = GetParam();
    ConsoleSession console(UNITS);
    console.enter_check_mode();
    expect_exact_presses(console, param.unit, param.reports, param.players);
}

const Bytes BUZZ_RED_0 = simhid::buzz_report(simhid::buzz_red(0));
const Bytes BUZZ_RED_1 = simhid::buzz_report(simhid::buzz_red(1));
const Bytes ARCADE_0 = simhid::arcade_report(simhid::arcade_button(0));
const Bytes ARCADE_11 = simhid::arcade_report(simhid::arcade_button(11));

INSTANTIATE_TEST_SUITE_P(
    Cases, BadReports,
    ::testing::Values(
        // A short report is dropped whole: its bits neither press nor release.
        ReportCase{"short_buzz_press_is_ignored", BUZZ, {cut(BUZZ_RED_0, 4), cut(BUZZ_RED_0, 3)}, {}},
        ReportCase{"short_buzz_report_does_not_release", BUZZ, {BUZZ_RED_1, cut(simhid::buzz_report(), 4), BUZZ_RED_1}, {2}},
        ReportCase{"one_byte_reports_are_ignored", BUZZ, {Bytes{0xFF}, Bytes{0x01}, BUZZ_RED_0}, {1}},
        ReportCase{"short_arcade_press_is_ignored", ARCADE, {cut(ARCADE_0, 6), cut(ARCADE_11, 1)}, {}},
        ReportCase{"short_arcade_report_does_not_release", ARCADE, {ARCADE_11, cut(simhid::arcade_report(), 6), ARCADE_11}, {16}},
        // Longer than the reader's buffer: read by their first bytes.
        ReportCase{"long_buzz_report_is_read_by_its_start", BUZZ, {padded(BUZZ_RED_1, 64, 0xFF)}, {2}},
        ReportCase{"long_arcade_report_is_read_by_its_start", ARCADE, {padded(ARCADE_11, 64, 0xFF)}, {16}},
        ReportCase{"buzz_report_with_extra_zero_bytes", BUZZ, {padded(BUZZ_RED_0, 9, 0x00)}, {1}}),
    [](const auto& info) { return std::string(info.param.name); });

// Random reports of random lengths up to past the buffer. The expected lines
// come from the decoders, fed as the reader feeds them (a report cut to the
// buffer, the mask kept across a short one): what is checked here is that the
// running program reports exactly those presses, in order, and survives.
std::vector<std::uint64_t> presses_of(simhid::UnitId unit, const std::vector<Bytes>& reports) {
    constexpr std::size_t READ_BUFFER = 16;
    std::vector<std::uint64_t> players;
    std::uint32_t previous = 0;
    for (const Bytes& report : reports) {
        const auto read = std::span(report).first(std::min(report.size(), READ_BUFFER));
        const auto decoded = unit == BUZZ ? decode_buzz_report(read, previous) : decode_arcade_report(read, previous);
        if (!decoded) continue;
        previous = decoded->mask;
        for (const Press& press : decoded->presses) {
            if (press.kind == PressKind::Buzz) players.push_back((unit == BUZZ ? 1 : ARCADE_FIRST_PLAYER) + press.index);
        }
    }
    return players;
}

std::vector<Bytes> garbage(std::mt19937& random, std::size_t count) {
    std::vector<Bytes> reports;
    for (std::size_t i = 0; i < count; ++i) {
        // A report has at least one byte: hidraw never reads an empty one.
        Bytes report(1 + random() % 40);
        for (auto& byte : report) byte = static_cast<std::uint8_t>(random());
        reports.push_back(std::move(report));
    }
    return reports;
}

TEST(BadReportsEndToEnd, GarbageOnBothKindsGivesOnlyThePressesItCarries) {
    ConsoleSession console(UNITS);
    console.enter_check_mode();
    std::mt19937 random(99);
    for (simhid::UnitId unit : {BUZZ, ARCADE}) {
        const auto reports = garbage(random, 300);
        const auto players = presses_of(unit, reports);
        ASSERT_GT(players.size(), 10u) << "the garbage should carry presses";
        expect_exact_presses(console, unit, reports, players);
    }
    console.cli().type("q");
    EXPECT_EQ(console.cli().wait_exit(testing::SESSION_WAIT), 0);
}

}  // namespace
}  // namespace tallix
