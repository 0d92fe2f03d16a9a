#pragma once

#include <span>
#include <string>
#include <string_view>

#include "game/help_texts.hpp"

namespace tallix {

struct CommandLine {
    bool help = false;         // "--help": wins over every other flag
    bool version = false;      // "--version": wins over the rest
    bool self_test = false;    // "--selftest": takes precedence over "--cli"
    bool terminal = false;     // "--cli"
    bool queue_start = false;  // "--queue"
};

// Each flag is set by an argument exactly equal to its text, in any position;
// every other argument is ignored.
CommandLine parse_command_line(std::span<const char* const> args);

// What --help prints: the flags, the terminal keys, the window's keys and
// where the hardware setup is explained.
std::string usage_text(const HelpTexts& help);

}  // namespace tallix
