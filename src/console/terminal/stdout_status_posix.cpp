#include "console/terminal/stdout_status.hpp"

#include <cstdio>

namespace tallix {

void StdoutStatusSink::line(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fwrite("\r\n", 1, 2, stdout);
    std::fflush(stdout);
}

}  // namespace tallix
