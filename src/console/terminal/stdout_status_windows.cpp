#include "console/terminal/stdout_status.hpp"

#include <cstdio>

namespace tallix {

// Standard output is in text mode, which writes every line feed as CR LF: a
// written CR LF would come out as CR CR LF.
void StdoutStatusSink::line(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace tallix
