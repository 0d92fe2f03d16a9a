#include "support/build_paths.hpp"
#include "reliability/console_session.hpp"

#include <fmt/format.h>

#include <stdexcept>

#include "support/program_env.hpp"

namespace tallix::testing {

ConsoleSession::ConsoleSession(const std::string& units, std::vector<std::string> extra_env) {
    const std::string socket = control_socket_path();
    cli_ = std::make_unique<PtyProgram>(std::vector<std::string>{testing::tallix_binary(), "--cli"},
                                            program_env(socket, units, std::move(extra_env)));
    hid_ = std::make_unique<simhid::Client>(simhid::Client::connect(socket));
    if (!cli_->skip_to("READY — waiting for a buzz...", SESSION_WAIT)) throw std::runtime_error("no READY line");
    for (simhid::UnitId unit : hid_->plugged_units()) {
        if (!cli_->read_lines([](std::string_view line) { return line.starts_with("[+] "); }, SESSION_WAIT) ||
            !hid_->wait_for_lamp_writes(unit, 2, SESSION_WAIT)) {
            throw std::runtime_error("a unit listed at start was not greeted");
        }
    }
}

std::optional<std::string> ConsoleSession::next_line() {
    std::optional<std::string> next;
    cli_->read_lines(
        [&](std::string_view line) {
            if (line == NO_SPEECH_LINE) return false;
            next.emplace(line);
            return true;
        },
        SESSION_WAIT);
    return next;
}

std::vector<std::string> ConsoleSession::next_lines(std::size_t count) {
    std::vector<std::string> lines;
    if (count == 0) return lines;
    cli_->read_lines(
        [&](std::string_view line) {
            if (line == NO_SPEECH_LINE) return false;
            lines.emplace_back(line);
            return lines.size() == count;
        },
        SESSION_WAIT);
    return lines;
}

void ConsoleSession::enter_check_mode() {
    cli_->type("mm");
    if (!cli_->skip_to("Mode: CHECK (press buttons to hear their number) — READY.", SESSION_WAIT)) {
        throw std::runtime_error("Check mode not reached");
    }
}

void ConsoleSession::send_taken(simhid::UnitId unit, const simhid::Bytes& report) {
    if (!hid_->send_report_and_wait_taken(unit, report, SESSION_WAIT)) {
        throw std::runtime_error("unit " + std::to_string(unit) + " did not take a report");
    }
}

std::string check_line(std::uint64_t player) {
    return fmt::format("    Buzzer check — PLAYER {}", player);
}

}  // namespace tallix::testing
