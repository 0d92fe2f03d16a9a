#include "sim_hid/sim_hid_client.hpp"

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

#include "eventually.hpp"
#include "support/build_paths.hpp"
#include "plumbing/utf8.hpp"
#include "sim_hid/hex_codec.hpp"
#include "sim_hid/text_codec.hpp"
#include "sim_hid/unit_notation.hpp"

#ifdef __SANITIZE_ADDRESS__
extern "C" void __asan_init();
#endif

namespace simhid {

namespace {

constexpr auto RETRY_PAUSE = std::chrono::milliseconds(5);
constexpr auto TAKEN_RETRY_PAUSE = std::chrono::milliseconds(1);

using tallix::testing::eventually;

std::string flag(bool set) {
    return set ? " 1" : " 0";
}

std::string word(const std::string& text) {
    return text.empty() ? "-" : text;
}

std::vector<std::string> split_words(const std::string& text) {
    std::istringstream stream(text);
    std::vector<std::string> words;
    for (std::string word; stream >> word;) words.push_back(word);
    return words;
}

std::uint64_t to_number(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) {
        throw std::runtime_error("simulated HID: unexpected number \"" + std::string(text) + "\"");
    }
    return value;
}

std::vector<TimedReport> to_timed_reports(const std::string& reply) {
    std::vector<TimedReport> reports;
    for (const std::string& entry : split_words(reply)) {
        const std::size_t colon = entry.find(':');
        const auto bytes = colon == std::string::npos ? std::nullopt
                                                      : detail::from_hex(std::string_view(entry).substr(colon + 1));
        if (!bytes) throw std::runtime_error("simulated HID: unexpected report \"" + entry + "\"");
        const std::chrono::nanoseconds since_epoch(to_number(std::string_view(entry).substr(0, colon)));
        reports.push_back({Clock::time_point(std::chrono::duration_cast<Clock::duration>(since_epoch)), *bytes});
    }
    return reports;
}

// The path of the AddressSanitizer runtime this process runs with, if any.
std::string asan_runtime_path() {
#ifdef __SANITIZE_ADDRESS__
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&__asan_init), &info) != 0 && info.dli_fname != nullptr) {
        return info.dli_fname;
    }
#endif
    return {};
}

// A connected socket, or -1 while nobody listens there yet.
int try_connect(int family, const sockaddr* address, socklen_t length) {
    const int socket = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) throw std::runtime_error("simulated HID: socket: " + std::string(std::strerror(errno)));
    if (::connect(socket, address, length) == 0) return socket;
    close(socket);
    return -1;
}

int try_connect_unix(const std::string& socket_path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socket_path.size() >= sizeof address.sun_path) {
        throw std::runtime_error("simulated HID: control socket path too long: " + socket_path);
    }
    std::memcpy(address.sun_path, socket_path.c_str(), socket_path.size() + 1);
    return try_connect(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), sizeof address);
}

// The port the Windows build wrote to `port_file`, once the file is there.
std::optional<std::uint16_t> published_port(const std::string& port_file) {
    std::ifstream in(port_file);
    unsigned port = 0;
    if (!(in >> port) || port == 0 || port > 0xFFFF) return std::nullopt;
    return static_cast<std::uint16_t>(port);
}

int try_connect_loopback(const std::string& port_file) {
    const auto port = published_port(port_file);
    if (!port) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(*port);
    return try_connect(AF_INET, reinterpret_cast<const sockaddr*>(&address), sizeof address);
}

}  // namespace

std::string preload_library_path() {
    return tallix::testing::sim_hid_preload_library();
}

std::vector<std::string> preload_environment(const std::string& control_socket, const std::string& units) {
    const std::string asan_runtime = asan_runtime_path();
    std::string preload = preload_library_path();
    if (!asan_runtime.empty()) preload = asan_runtime + ':' + preload;
    std::vector<std::string> environment{"LD_PRELOAD=" + preload, "TALLIX_SIM_HID_CONTROL=" + control_socket};
    if (!units.empty()) environment.push_back("TALLIX_SIM_HID_UNITS=" + units);
    return environment;
}

std::vector<Bytes> logged_writes(const std::string& log_path, UnitId unit) {
    std::vector<Bytes> writes;
    std::ifstream log(log_path);
    UnitId written_to = 0;
    std::string hex;
    while (log >> written_to >> hex) {
        if (written_to != unit) continue;
        auto bytes = detail::from_hex(hex);
        if (!bytes) throw std::runtime_error("simulated HID: unreadable write log line " + hex);
        writes.push_back(std::move(*bytes));
    }
    return writes;
}

Client Client::connect(const std::string& socket_path, std::chrono::milliseconds patience) {
    int socket = -1;
    if (!eventually([&] { return (socket = try_connect_unix(socket_path)) >= 0; }, patience, RETRY_PAUSE)) {
        throw std::runtime_error("simulated HID: nobody listens at " + socket_path);
    }
    return Client(socket);
}

Client Client::connect_loopback(const std::string& port_file, std::chrono::milliseconds patience) {
    int socket = -1;
    if (!eventually([&] { return (socket = try_connect_loopback(port_file)) >= 0; }, patience, RETRY_PAUSE)) {
        throw std::runtime_error("simulated HID: nobody listens at the port in " + port_file);
    }
    return Client(socket);
}

Client::Client(int socket) : socket_(socket) {}

Client::Client(Client&& other) noexcept
    : socket_(std::exchange(other.socket_, -1)), received_(std::move(other.received_)) {}

Client& Client::operator=(Client&& other) noexcept {
    if (this != &other) {
        if (socket_ >= 0) close(socket_);
        socket_ = std::exchange(other.socket_, -1);
        received_ = std::move(other.received_);
    }
    return *this;
}

Client::~Client() {
    if (socket_ >= 0) close(socket_);
}

std::string Client::request(const std::string& command) {
    const std::string line = command + '\n';
    for (std::size_t sent = 0; sent < line.size();) {
        const ssize_t count = send(socket_, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) throw std::runtime_error("simulated HID: connection lost sending \"" + command + "\"");
        sent += static_cast<std::size_t>(count);
    }
    std::size_t newline;
    while ((newline = received_.find('\n')) == std::string::npos) {
        char chunk[4096];
        const ssize_t count = recv(socket_, chunk, sizeof chunk, 0);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) throw std::runtime_error("simulated HID: connection lost awaiting \"" + command + "\"");
        received_.append(chunk, static_cast<std::size_t>(count));
    }
    std::string reply = received_.substr(0, newline);
    received_.erase(0, newline + 1);
    if (reply == "ok") return {};
    if (reply.starts_with("ok ")) return reply.substr(3);
    throw std::runtime_error("simulated HID: \"" + command + "\": " + reply);
}

UnitId Client::plug(const UnitDescription& description) {
    std::string command = "plug " + detail::kind_of(description) + ' ' + word(description.path);
    if (!description.serial_number.empty()) command += ' ' + tallix::to_utf8(description.serial_number);
    return to_number(request(command));
}

void Client::unplug(UnitId unit) {
    request("unplug " + std::to_string(unit));
}

std::vector<UnitId> Client::plugged_units() {
    std::vector<UnitId> units;
    for (const std::string& id : split_words(request("units"))) units.push_back(to_number(id));
    return units;
}

std::size_t Client::send_report(UnitId unit, std::span<const std::uint8_t> bytes) {
    return to_number(request("report " + std::to_string(unit) + ' ' + detail::to_hex(bytes)));
}

std::vector<TimedReport> Client::sent_reports(UnitId unit) {
    return to_timed_reports(request("sent " + std::to_string(unit)));
}

std::size_t Client::sent_report_count(UnitId unit) {
    return to_number(split_words(request("taken " + std::to_string(unit))).at(1));
}

std::size_t Client::taken_reports(UnitId unit) {
    return to_number(split_words(request("taken " + std::to_string(unit))).at(0));
}

std::vector<TimedReport> Client::lamp_writes(UnitId unit) {
    return to_timed_reports(request("writes " + std::to_string(unit)));
}

std::size_t Client::open_handle_count(UnitId unit) {
    return to_number(split_words(request("handles " + std::to_string(unit))).at(0));
}

std::size_t Client::total_opens(UnitId unit) {
    return to_number(split_words(request("handles " + std::to_string(unit))).at(1));
}

std::size_t Client::open_handle_count() {
    return to_number(request("handles"));
}

std::size_t Client::init_count() {
    return to_number(split_words(request("calls")).at(0));
}

std::size_t Client::exit_count() {
    return to_number(split_words(request("calls")).at(1));
}

bool Client::wait_for_open(UnitId unit, std::chrono::milliseconds timeout) {
    return eventually([&] { return open_handle_count(unit) > 0; }, timeout, RETRY_PAUSE);
}

bool Client::wait_for_lamp_writes(UnitId unit, std::size_t count, std::chrono::milliseconds timeout) {
    return eventually([&] { return lamp_writes(unit).size() >= count; }, timeout, RETRY_PAUSE);
}

bool Client::wait_for_taken(UnitId unit, std::size_t count, std::chrono::milliseconds timeout) {
    return eventually([&] { return taken_reports(unit) >= count; }, timeout, TAKEN_RETRY_PAUSE);
}

bool Client::send_report_and_wait_taken(UnitId unit, std::span<const std::uint8_t> bytes,
                                        std::chrono::milliseconds timeout) {
    if (send_report(unit, bytes) == 0) return false;
    return wait_for_taken(unit, sent_report_count(unit), timeout);
}

void Client::set_enumerate_fails(bool fails) {
    request("enumerate-fails" + flag(fails));
}

void Client::set_enumerate_delay(std::chrono::milliseconds delay) {
    request("enumerate-delay " + std::to_string(delay.count()));
}

void Client::set_list_twice(UnitId unit, bool twice) {
    request("list-twice " + std::to_string(unit) + flag(twice));
}

void Client::set_refuse_open(UnitId unit, bool refuse) {
    request("refuse-open " + std::to_string(unit) + flag(refuse));
}

void Client::set_write_fails(UnitId unit, bool fails) {
    request("write-fails " + std::to_string(unit) + flag(fails));
}

void Client::set_write_blocks(UnitId unit, bool blocks) {
    request("write-blocks " + std::to_string(unit) + flag(blocks));
}

void Client::set_init_error(const std::wstring& reason) {
    request("init-error " + tallix::to_utf8(reason));
}

void Client::reset() {
    request("reset");
}

}  // namespace simhid
