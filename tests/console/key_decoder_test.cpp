#include "console/key_decoder.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace tallix {
namespace {

// Bytes as a terminal in raw mode delivers them, in one read, and the
// commands they must produce.
struct KeyCase {
    const char* name;
    std::string bytes;
    std::vector<Command> commands;
    bool escape_pending = false;  // a lone Escape waits for more bytes
};

std::vector<Command> commands_of(const std::vector<KeyPress>& keys) {
    std::vector<Command> commands;
    for (const auto& key : keys) {
        if (auto command = command_for(key)) commands.push_back(*command);
    }
    return commands;
}

using C = Command;
const KeyCase KEY_CASES[] = {
    {"Space", " ", {C::Reset}},
    {"CarriageReturn", "\r", {C::Reset}},
    {"LineFeed", "\n", {C::Reset}},
    {"LowerR", "r", {C::Reset}},
    {"CtrlR", "\x12", {C::Reset}},
    {"LowerM", "m", {C::CycleMode}},
    {"LowerA", "a", {C::ToggleAnnounce}},
    {"LowerX", "x", {C::WrongAnswer}},
    {"LowerG", "g", {C::CycleTeams}},
    {"TimerKeys", "tlb", {C::BuzzTimer, C::ComputationTimer, C::BonusTimer}},
    {"LowerP", "p", {C::TogglePhones}},
    {"LowerF", "f", {C::ForgetPhones}},
    {"MatchKeys", "neocwiu", {C::NewMatch, C::EndMatch, C::OpenMatch, C::Correct, C::Power, C::Interruption, C::Undo}},
    {"BonusParts", "0123", {C::BonusParts0, C::BonusParts1, C::BonusParts2, C::BonusParts3}},
    {"LowerQ", "q", {C::Quit}},
    {"CtrlQ", "\x11", {C::Quit}},
    {"CtrlC", "\x03", {C::Quit}},
    {"UpperCase", "QMARCXGTLBPFNEOWIU", {}},
    {"OtherKeys", "z49\t\x7f\x08", {}},
    {"AltQ", "\x1bq", {C::Quit}},
    {"AltM", "\x1bm", {C::CycleMode}},
    {"AltC", "\x1b" "c", {C::Correct}},
    {"ArrowUp", "\x1b[A", {}},
    {"ArrowUpApplicationMode", "\x1bOA", {}},
    {"Home", "\x1b[1~", {}},
    {"F1", "\x1bOP", {}},
    {"F5", "\x1b[15~", {}},
    {"ShiftF5", "\x1b[15;2~", {}},
    {"MouseSgr", "\x1b[<0;12;5M", {}},
    {"FocusIn", "\x1b[I", {}},
    {"SequenceThenKeys", "\x1b[Bmq", {C::CycleMode, C::Quit}},
    {"SeveralKeysInOneRead", "m a\r", {C::CycleMode, C::Reset, C::ToggleAnnounce, C::Reset}},
    {"Utf8LettersIgnored", "\xc3\xa9\xe2\x80\x94", {}},
    {"DoubleEscape", "\x1b\x1b", {C::Quit}, true},
    {"LoneEscapeWaits", "\x1b", {}, true},
    {"UnfinishedCsiWaits", "\x1b[1;", {}, true},
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyBytes : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyBytes, MapToCommands) {
    const KeyCase& c = GetParam();
    KeyDecoder decoder;
    const auto* data = reinterpret_cast<const std::uint8_t*>(c.bytes.data());
    EXPECT_EQ(commands_of(decoder.feed({data, c.bytes.size()})), c.commands);
    EXPECT_EQ(decoder.pending(), c.escape_pending);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyBytes, ::testing::ValuesIn(KEY_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

std::span<const std::uint8_t> bytes(const char* text) {
    return {reinterpret_cast<const std::uint8_t*>(text), std::strlen(text)};
}

TEST(KeyDecoder, LoneEscapeQuitsOnlyAfterTheWait) {
    KeyDecoder decoder;
    EXPECT_TRUE(decoder.feed(bytes("\x1b")).empty());
    EXPECT_EQ(commands_of(decoder.flush()), std::vector<Command>{Command::Quit});
    EXPECT_FALSE(decoder.pending());
}

TEST(KeyDecoder, SequenceSplitAcrossReadsIsNotEscape) {
    KeyDecoder decoder;
    EXPECT_TRUE(decoder.feed(bytes("\x1b[")).empty());
    EXPECT_TRUE(commands_of(decoder.feed(bytes("15~"))).empty());
    EXPECT_FALSE(decoder.pending());
}

TEST(KeyDecoder, CutShortSequenceFlushesToNothing) {
    KeyDecoder decoder;
    decoder.feed(bytes("\x1b[1;"));
    EXPECT_TRUE(commands_of(decoder.flush()).empty());
    EXPECT_EQ(commands_of(decoder.feed(bytes("q"))), std::vector<Command>{Command::Quit});
}

}  // namespace
}  // namespace tallix
