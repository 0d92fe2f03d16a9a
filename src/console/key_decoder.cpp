#include "console/key_decoder.hpp"

namespace tallix {

namespace {

constexpr std::uint8_t ESC = 0x1b;

KeyPress single_byte_key(std::uint8_t byte) {
    using Code = KeyPress::Code;
    if (byte == '\r' || byte == '\n') return {Code::Enter};
    if (byte == 0x00) return {Code::Char, ' ', true};  // Ctrl+Space
    if (byte == '\t' || byte == 0x08) return {Code::Other};
    if (byte < 0x1b) return {Code::Char, static_cast<char>('a' + byte - 1), true};
    if (byte >= 0x20 && byte < 0x7f) return {Code::Char, static_cast<char>(byte)};
    // Backspace, the rest of the control range and UTF-8 bytes: no mapped key
    // can start with them.
    return {Code::Other};
}

// Length of the escape sequence at the start of `bytes` (bytes[0] is ESC), or
// 0 when more bytes are needed to know.
std::size_t escape_length(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 2) return 0;
    if (bytes[1] == '[') {
        // CSI: parameters and intermediates up to a final byte in @..~.
        for (std::size_t i = 2; i < bytes.size(); ++i) {
            if (bytes[i] >= 0x40 && bytes[i] <= 0x7e) return i + 1;
        }
        return 0;
    }
    if (bytes[1] == 'O') return bytes.size() >= 3 ? 3 : 0;  // SS3: F1-F4, keypad arrows
    return 2;  // Alt + one key
}

}  // namespace

std::vector<KeyPress> KeyDecoder::feed(std::span<const std::uint8_t> bytes) {
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    std::vector<KeyPress> keys;
    std::size_t at = 0;
    while (at < pending_.size()) {
        const std::uint8_t byte = pending_[at];
        if (byte != ESC) {
            keys.push_back(single_byte_key(byte));
            ++at;
            continue;
        }
        const auto rest = std::span(pending_).subspan(at);
        if (rest.size() >= 2 && rest[1] == ESC) {
            // Escape pressed twice: the first one stands alone.
            keys.push_back({KeyPress::Code::Escape});
            ++at;
            continue;
        }
        const std::size_t length = escape_length(rest);
        if (length == 0) break;
        if (length == 2) {
            KeyPress key = single_byte_key(rest[1]);
            key.alt = true;
            keys.push_back(key);
        } else {
            keys.push_back({KeyPress::Code::Other});
        }
        at += length;
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(at));
    return keys;
}

std::vector<KeyPress> KeyDecoder::flush() {
    std::vector<KeyPress> keys;
    if (pending_.size() == 1) {
        keys.push_back({KeyPress::Code::Escape});
    } else if (!pending_.empty()) {
        // An escape sequence cut short: some key we do not map.
        keys.push_back({KeyPress::Code::Other});
    }
    pending_.clear();
    return keys;
}

std::optional<Command> command_for(const KeyPress& key) {
    switch (key.code) {
        case KeyPress::Code::Enter: return Command::Reset;
        case KeyPress::Code::Escape: return Command::Quit;
        case KeyPress::Code::Other: return std::nullopt;
        case KeyPress::Code::Char: break;
    }
    switch (key.ch) {
        case ' ':
        case 'r': return Command::Reset;
        case 'm': return Command::CycleMode;
        case 'a': return Command::ToggleAnnounce;
        case 'x': return Command::WrongAnswer;
        case 'g': return Command::CycleTeams;
        case 't': return Command::BuzzTimer;
        case 'l': return Command::ComputationTimer;
        case 'b': return Command::BonusTimer;
        case 'p': return Command::TogglePhones;
        case 'f': return Command::ForgetPhones;
        case 'n': return Command::NewMatch;
        case 'e': return Command::EndMatch;
        case 'o': return Command::OpenMatch;
        case 'w': return Command::Power;
        case 'i': return Command::Interruption;
        case 'u': return Command::Undo;
        case '0': return Command::BonusParts0;
        case '1': return Command::BonusParts1;
        case '2': return Command::BonusParts2;
        case '3': return Command::BonusParts3;
        case 'q': return Command::Quit;
        case 'c': return key.ctrl ? Command::Quit : Command::Correct;
        default: return std::nullopt;
    }
}

}  // namespace tallix
