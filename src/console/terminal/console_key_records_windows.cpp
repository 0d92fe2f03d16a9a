#include "console/terminal/console_key_records_windows.hpp"

namespace tallix {

namespace {

constexpr DWORD CTRL_HELD = LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED;
constexpr DWORD ALT_HELD = LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED;

bool is_letter_key(WORD virtual_key) {
    return virtual_key >= 'A' && virtual_key <= 'Z';
}

// A letter whose character the console did not give as itself (Control
// held, or no character at all): its case from Shift and Caps Lock.
char letter_from_key(WORD virtual_key, DWORD modifiers) {
    const bool upper = ((modifiers & SHIFT_PRESSED) != 0) != ((modifiers & CAPSLOCK_ON) != 0);
    const char letter = static_cast<char>(virtual_key);
    return upper ? letter : static_cast<char>(letter - 'A' + 'a');
}

}  // namespace

std::optional<KeyPress> key_press_from(const KEY_EVENT_RECORD& record) {
    using Code = KeyPress::Code;
    if (!record.bKeyDown) return std::nullopt;
    const DWORD modifiers = record.dwControlKeyState;
    const bool ctrl = (modifiers & CTRL_HELD) != 0;
    const bool alt = (modifiers & ALT_HELD) != 0;
    const WORD virtual_key = record.wVirtualKeyCode;
    const wchar_t character = record.uChar.UnicodeChar;

    if (virtual_key == VK_ESCAPE || character == 0x1b) return KeyPress{Code::Escape, 0, ctrl, alt};
    if (virtual_key == VK_RETURN) return KeyPress{Code::Enter, 0, ctrl, alt};
    if (virtual_key == VK_SPACE) return KeyPress{Code::Char, ' ', ctrl, alt};
    // A letter key whose character is missing or a control code (Control
    // held): Ctrl+M is m with Control here, where a Linux terminal can only
    // send the carriage return it shares with Enter. A letter key that gives
    // a character of its own is that character: AltGr, which Windows reports
    // as Control with Alt, makes @ of Q and ć of C on some layouts.
    if (is_letter_key(virtual_key) && character < 0x20) {
        return KeyPress{Code::Char, letter_from_key(virtual_key, modifiers), ctrl, alt};
    }
    // A terminal in front of the console may hand a line feed over as such:
    // it counts as Enter, as in a raw Linux terminal.
    if (character == L'\r' || character == L'\n') return KeyPress{Code::Enter, 0, ctrl, alt};
    if (character >= 0x20 && character < 0x7f) return KeyPress{Code::Char, static_cast<char>(character), ctrl, alt};
    // Modifier keys alone, function and arrow keys, non-ASCII characters:
    // none of them is a moderator key.
    return KeyPress{Code::Other, 0, ctrl, alt};
}

}  // namespace tallix
