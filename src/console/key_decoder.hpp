#pragma once
// Turns the bytes a raw-mode terminal delivers into key presses, and key
// presses into moderator commands. Several keys can arrive in one read, and
// an escape sequence (arrow, function key, Alt+key) arrives in one read too,
// so a lone Escape is only known as such when nothing follows it quickly.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tallix {

struct KeyPress {
    enum class Code : std::uint8_t { Char, Enter, Escape, Other };
    Code code = Code::Other;
    char ch = 0;  // the lower-case or printable character of a Char key
    bool ctrl = false;
    bool alt = false;
    bool operator==(const KeyPress&) const = default;
};

enum class Command : std::uint8_t {
    Reset,
    CycleMode,
    ToggleAnnounce,
    Quit,
    WrongAnswer,
    CycleTeams,
    BuzzTimer,
    ComputationTimer,
    BonusTimer,
    TogglePhones,
    ForgetPhones,
    NewMatch,
    EndMatch,
    OpenMatch,
    Correct,
    Power,
    Interruption,
    BonusParts0,
    BonusParts1,
    BonusParts2,
    BonusParts3,
    Undo,
};

class KeyDecoder {
public:
    // Decodes every complete key in `bytes`; an unfinished escape sequence is
    // kept for the next call.
    std::vector<KeyPress> feed(std::span<const std::uint8_t> bytes);
    // Called when no byte followed in time: a pending Escape becomes a key.
    std::vector<KeyPress> flush();
    bool pending() const { return !pending_.empty(); }

private:
    std::vector<std::uint8_t> pending_;
};

// The moderator's key map; modifiers matter only for c (Ctrl+C quits, c is
// a correct answer).
std::optional<Command> command_for(const KeyPress& key);

}  // namespace tallix
