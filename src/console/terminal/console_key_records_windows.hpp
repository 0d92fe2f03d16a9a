#pragma once
// Key presses from the records of the Windows console's input buffer. Keys
// are told apart by virtual key where consoles differ in the character they
// give: Windows gives Escape with character 27, Wine with 0; Control turns a
// letter's character into a control code; a terminal in front of the console
// may hand over Escape quickly followed by a key as Alt+key, as a Linux
// terminal does. Control with a letter is that letter with Control, which a
// Linux terminal cannot always tell apart (Ctrl+M is Enter there).

#include <windows.h>

#include <optional>

#include "console/key_decoder.hpp"

namespace tallix {

// The key a record presses; nothing for a key release.
std::optional<KeyPress> key_press_from(const KEY_EVENT_RECORD& record);

}  // namespace tallix
