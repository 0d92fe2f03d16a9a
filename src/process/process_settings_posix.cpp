#include "process/process_settings.hpp"

#include <csignal>

namespace tallix {

struct ProcessSettings::Saved {};

ProcessSettings::ProcessSettings() {
    std::signal(SIGPIPE, SIG_IGN);
}

ProcessSettings::~ProcessSettings() = default;

}  // namespace tallix
