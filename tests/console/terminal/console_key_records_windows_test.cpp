// Moderator keys from Windows console input records, as Windows and Wine
// deliver them: the same key map as for a Linux terminal's bytes, where a
// record tells more (Ctrl+M is m with Control, not Enter).

#include "console/terminal/console_key_records_windows.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace tallix {
namespace {

constexpr DWORD NONE = 0;
constexpr DWORD CTRL = LEFT_CTRL_PRESSED;
constexpr DWORD ALT = LEFT_ALT_PRESSED;

struct RecordCase {
    const char* name;
    WORD virtual_key;
    wchar_t character;
    DWORD modifiers;
    std::optional<Command> command;
};

KEY_EVENT_RECORD pressed(const RecordCase& c) {
    KEY_EVENT_RECORD record{};
    record.bKeyDown = TRUE;
    record.wRepeatCount = 1;
    record.wVirtualKeyCode = c.virtual_key;
    record.uChar.UnicodeChar = c.character;
    record.dwControlKeyState = c.modifiers;
    return record;
}

TEST(ConsoleKeyRecords, EachKeyGivesItsCommand) {
    const RecordCase cases[] = {
        {"q", 'Q', L'q', NONE, Command::Quit},
        {"escape as Windows gives it", VK_ESCAPE, 0x1b, NONE, Command::Quit},
        {"escape as Wine gives it", VK_ESCAPE, 0, NONE, Command::Quit},
        {"ctrl+c", 'C', 0x03, CTRL, Command::Quit},
        {"ctrl+c with right ctrl", 'C', 0x03, RIGHT_CTRL_PRESSED, Command::Quit},
        {"escape then q, given as alt+q", 'Q', L'q', ALT, Command::Quit},
        {"ctrl+q", 'Q', 0x11, CTRL, Command::Quit},
        {"space", VK_SPACE, L' ', NONE, Command::Reset},
        {"ctrl+space", VK_SPACE, 0, CTRL, Command::Reset},
        {"enter", VK_RETURN, L'\r', NONE, Command::Reset},
        {"line feed from a terminal (Wine)", VK_RETURN, L'\n', CTRL, Command::Reset},
        {"r", 'R', L'r', NONE, Command::Reset},
        {"ctrl+r", 'R', 0x12, CTRL, Command::Reset},
        {"m", 'M', L'm', NONE, Command::CycleMode},
        {"ctrl+m is m with control", 'M', L'\r', CTRL, Command::CycleMode},
        {"a", 'A', L'a', NONE, Command::ToggleAnnounce},
        {"letter without a character", 'A', 0, NONE, Command::ToggleAnnounce},
        {"shift+q", 'Q', L'Q', SHIFT_PRESSED, std::nullopt},
        {"caps lock m", 'M', L'M', CAPSLOCK_ON, std::nullopt},
        {"ctrl+shift+r", 'R', 0x12, CTRL | SHIFT_PRESSED, std::nullopt},
        {"c is a correct answer", 'C', L'c', NONE, Command::Correct},
        {"a digit is a bonus's parts", '2', L'2', NONE, Command::BonusParts2},
        {"plain d", 'D', L'd', NONE, std::nullopt},
        {"tab", VK_TAB, L'\t', NONE, std::nullopt},
        {"backspace", VK_BACK, 0x08, NONE, std::nullopt},
        {"f1", VK_F1, 0, NONE, std::nullopt},
        {"up arrow", VK_UP, 0, NONE, std::nullopt},
        {"shift alone", VK_SHIFT, 0, SHIFT_PRESSED, std::nullopt},
        {"e acute", 'E', L'\u00e9', NONE, std::nullopt},
        // AltGr comes as Control with Alt, with the character it makes.
        {"altgr q gives @ (German)", 'Q', L'@', LEFT_CTRL_PRESSED | RIGHT_ALT_PRESSED, std::nullopt},
        {"altgr c gives c acute (Polish)", 'C', L'\u0107', LEFT_CTRL_PRESSED | RIGHT_ALT_PRESSED, std::nullopt},
        {"altgr m gives mu (German)", 'M', L'\u00b5', LEFT_CTRL_PRESSED | RIGHT_ALT_PRESSED, std::nullopt},
    };
    for (const RecordCase& c : cases) {
        const auto key = key_press_from(pressed(c));
        ASSERT_TRUE(key.has_value()) << c.name;
        EXPECT_EQ(command_for(*key), c.command) << c.name;
    }
}

TEST(ConsoleKeyRecords, ReleasesAreNoKeys) {
    KEY_EVENT_RECORD release = pressed({"q", 'Q', L'q', NONE, Command::Quit});
    release.bKeyDown = FALSE;
    EXPECT_EQ(key_press_from(release), std::nullopt);
}

}  // namespace
}  // namespace tallix
