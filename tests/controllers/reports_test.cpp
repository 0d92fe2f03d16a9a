#include "controllers/reports.hpp"

#include <gtest/gtest.h>

namespace tallix {
namespace {

using Bytes = std::vector<std::uint8_t>;

Press buzz(std::size_t index) { return {PressKind::Buzz, index}; }
Press withdraw(std::size_t index) { return {PressKind::Withdraw, index}; }

struct DecodeCase {
    const char* name;
    UnitKind kind;
    Bytes report;
    std::uint32_t previous;
    std::optional<std::vector<Press>> presses;  // nothing: report ignored
    std::uint32_t mask = 0;
};

const DecodeCase DECODE_CASES[] = {
    {"BuzzRedHandset1", UnitKind::BuzzSet, {0x7F, 0x7F, 0x01, 0x00, 0x00}, 0, {{buzz(0)}}, 0x1},
    {"BuzzRedHeldIsNoPress", UnitKind::BuzzSet, {0x7F, 0x7F, 0x01, 0x00, 0x00}, 0x1, {{}}, 0x1},
    {"BuzzTwoRedsInIndexOrder", UnitKind::BuzzSet, {0, 0, 0x20, 0x80, 0x00}, 0, {{buzz(1), buzz(3)}}, 0x8020},
    {"BuzzRedBeatsColouredSameHandset", UnitKind::BuzzSet, {0, 0, 0x03, 0, 0}, 0, {{buzz(0)}}, 0x3},
    {"BuzzColouredWhileRedHeld", UnitKind::BuzzSet, {0, 0, 0x00, 0x0C, 0x00}, 0x400, {{withdraw(2)}}, 0xC00},
    {"BuzzEachColouredButtonWithdraws", UnitKind::BuzzSet, {0, 0, 0x40, 0x00, 0x08}, 0, {{withdraw(1), withdraw(3)}}, 0x80040},
    {"BuzzUnusedHighBitsNoPress", UnitKind::BuzzSet, {0, 0, 0, 0, 0xF0}, 0, {{}}, 0xF00000},
    {"BuzzReleaseNoPress", UnitKind::BuzzSet, {0, 0, 0, 0, 0}, 0x8421, {{}}, 0},
    {"BuzzLongReportUsesFirstBytes", UnitKind::BuzzSet, {0, 0, 0, 0x80, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0, {{buzz(3)}}, 0x8000},
    {"BuzzShortReportIgnored", UnitKind::BuzzSet, {0, 0, 0x01, 0x00}, 0, std::nullopt},
    {"ArcadeFirstAndLastButton", UnitKind::ArcadeEncoder, {1, 0x7F, 0x7F, 0x7F, 0x7F, 0x10, 0x80, 0}, 0, {{buzz(0), buzz(11)}}, 0x801},
    {"ArcadeLowNibbleIgnored", UnitKind::ArcadeEncoder, {1, 0x7F, 0x7F, 0x7F, 0x7F, 0x0F, 0x00, 0}, 0, {{}}, 0},
    {"ArcadeOnlyNewButtons", UnitKind::ArcadeEncoder, {0, 0, 0, 0, 0, 0x30, 0x01, 0}, 0x1, {{buzz(1), buzz(4)}}, 0x13},
    {"ArcadeSevenBytesEnough", UnitKind::ArcadeEncoder, {0, 0, 0, 0, 0, 0x80, 0x00}, 0, {{buzz(3)}}, 0x8},
    {"ArcadeShortReportIgnored", UnitKind::ArcadeEncoder, {0, 0, 0, 0, 0, 0xF0}, 0, std::nullopt},
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class DecodeReport : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeReport, EmitsNewPressesAndTheWholeMask) {
    const DecodeCase& c = GetParam();
    const auto decoded = decode_report(c.kind, c.report, c.previous);
    ASSERT_EQ(decoded.has_value(), c.presses.has_value());
    if (!decoded) return;
    EXPECT_EQ(decoded->presses, *c.presses);
    EXPECT_EQ(decoded->mask, c.mask);
}

INSTANTIATE_TEST_SUITE_P(Reports, DecodeReport, ::testing::ValuesIn(DECODE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DecodeReport, ColouredButtonHeldSinceRedPressGivesNoLaterWithdraw) {
    const Bytes both{0, 0, 0x03, 0, 0};
    const auto first = decode_buzz_report(both, 0);
    ASSERT_TRUE(first);
    const auto again = decode_buzz_report(both, first->mask);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->presses.empty());
    // Released and pressed again: now it is a withdrawal.
    const auto released = decode_buzz_report(Bytes{0, 0, 0x01, 0, 0}, again->mask);
    const auto pressed = decode_buzz_report(both, released->mask);
    EXPECT_EQ(pressed->presses, std::vector<Press>{withdraw(0)});
}

TEST(LampReport, LayoutPerKind) {
    struct Case {
        UnitKind kind;
        LampState lamps;
        LampReport bytes;
    };
    const Case cases[] = {
        {UnitKind::BuzzSet, {true, false, false, true}, {0, 0, 0xFF, 0, 0, 0xFF, 0, 0}},
        {UnitKind::ArcadeEncoder, {true, false, false, true}, {0, 0xFF, 0, 0, 0xFF, 0, 0, 0}},
        {UnitKind::BuzzSet, ALL_LIT, {0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}},
        {UnitKind::ArcadeEncoder, ALL_LIT, {0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0}},
        {UnitKind::BuzzSet, ALL_DARK, {}},
        {UnitKind::ArcadeEncoder, ALL_DARK, {}},
        {UnitKind::BuzzSet, {false, true, false, false}, {0, 0, 0, 0xFF, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(encode_lamp_report(c.kind, c.lamps), c.bytes);
}

}  // namespace
}  // namespace tallix
