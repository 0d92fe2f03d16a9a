#pragma once

#include "game/help_texts.hpp"

namespace tallix {

// Linux points at the manual page and its udev rule; Windows, which needs no
// rule, at Tallix Help, installed beside the programs.
const HelpTexts& platform_help_texts();

}  // namespace tallix
