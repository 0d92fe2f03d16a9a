#pragma once

#include <string_view>

#include "game/services.hpp"

namespace tallix {

// Writes each status line to standard output, ending in CR LF, and flushes
// at once, so lines stay aligned while the terminal is in raw mode (which
// leaves a bare line feed as a step down without a return). Write errors (a
// closed or broken standard output) are ignored: the state change has
// already happened.
class StdoutStatusSink final : public StatusSink {
public:
    void line(std::string_view text) override;
};

}  // namespace tallix
