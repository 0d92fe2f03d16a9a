#pragma once

#include <cstdio>
#include <string_view>

#include "game/services.hpp"

namespace tallix {

// Writes each status line followed by CR LF and flushes at once, so lines stay
// aligned while the terminal is in raw mode. Write errors (a closed or broken
// standard output) are ignored: the state change has already happened.
class StdoutStatusSink final : public StatusSink {
public:
    void line(std::string_view text) override {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fwrite("\r\n", 1, 2, stdout);
        std::fflush(stdout);
    }
};

}  // namespace tallix
