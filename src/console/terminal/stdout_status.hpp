#pragma once

#include <string>
#include <string_view>

#include "game/services.hpp"
#include "process/standard_streams.hpp"

namespace tallix {

// Writes each status line to standard output, ending in CR LF, at once, so
// lines stay aligned while the terminal is in raw mode (which leaves a bare
// line feed as a step down without a return). Write errors (a closed or
// broken standard output) are ignored: the state change has already happened.
class StdoutStatusSink final : public StatusSink {
public:
    void line(std::string_view text) override { write_standard_output(std::string(text) + "\r\n"); }
};

}  // namespace tallix
