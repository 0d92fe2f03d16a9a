#include "startup_runs.hpp"

#include <stdexcept>
#include <string>

namespace tallix::bench {

namespace {

constexpr auto PATIENCE = std::chrono::seconds(10);
constexpr const char* LAST_BANNER_LINE = "READY — waiting for a buzz...";

}  // namespace

double startup_ms(TallixProcess& tallix) {
    const auto shown = tallix.terminal().wait_line(LAST_BANNER_LINE, 1, PATIENCE);
    if (!shown) throw std::runtime_error("the banner did not come");
    return std::chrono::duration<double, std::milli>(*shown - tallix.terminal().started()).count();
}

std::vector<double> startup_runs(const Workspace& workspace, std::size_t launches) {
    std::vector<double> times;
    for (std::size_t i = 0; i < launches; ++i) {
        TallixProcess tallix(workspace, {"start-" + std::to_string(i), {"--cli"}, ""});
        times.push_back(startup_ms(tallix));
        tallix.terminal().type("q");
        if (!tallix.terminal().wait_exit(PATIENCE)) throw std::runtime_error("the program did not quit");
    }
    return times;
}

}  // namespace tallix::bench
