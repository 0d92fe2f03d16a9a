#include "console/window/platform/link_opener.hpp"

#include "launcher/program_launcher.hpp"

namespace tallix {

// The desktop's opener, `xdg-open`, with the address as its one argument,
// started by the launcher. SDL's own URL call would start it from the
// console thread, and so hand the browser the termination signals this
// program blocks and the SIGPIPE it ignores.
struct LinkOpener::Shell {
    ProgramLauncher launcher;
};

LinkOpener::LinkOpener() : shell_(std::make_unique<Shell>()) {}

LinkOpener::~LinkOpener() = default;

void LinkOpener::open(const std::string& url) {
    shell_->launcher.launch({"xdg-open"}, {url});
}

}  // namespace tallix
