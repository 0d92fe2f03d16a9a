#include "sim_hid/control_server.hpp"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <string_view>
#include <system_error>
#include <vector>

#include "sim_hid/control_commands.hpp"

namespace simhid::detail {

namespace {

[[noreturn]] void fail(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

struct Connection {
    int socket = -1;
    std::string received;  // bytes after the last complete line
};

// False when the client has gone.
bool send_all(int socket, std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL: a client that hung up must not kill the program with SIGPIPE.
        const ssize_t sent = send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// Answers every complete line received so far. False when the client has gone.
bool answer_lines(Connection& connection) {
    char chunk[4096];
    const ssize_t count = recv(connection.socket, chunk, sizeof chunk, 0);
    if (count < 0 && errno == EINTR) return true;
    if (count <= 0) return false;
    connection.received.append(chunk, static_cast<std::size_t>(count));
    std::size_t newline;
    while ((newline = connection.received.find('\n')) != std::string::npos) {
        std::string_view line(connection.received.data(), newline);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!send_all(connection.socket, run_command(line) + '\n')) return false;
        connection.received.erase(0, newline + 1);
    }
    return true;
}

}  // namespace

ControlServer::ControlServer(std::string socket_path) : socket_path_(std::move(socket_path)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socket_path_.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        fail("control socket path " + socket_path_);
    }
    std::memcpy(address.sun_path, socket_path_.c_str(), socket_path_.size() + 1);

    listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) fail("control socket");
    unlink(socket_path_.c_str());
    if (bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) < 0 ||
        listen(listener_, 8) < 0) {
        const int error = errno;
        close(listener_);
        errno = error;
        fail("control socket " + socket_path_);
    }
    stop_event_ = eventfd(0, EFD_CLOEXEC);
    if (stop_event_ < 0) {
        const int error = errno;
        close(listener_);
        errno = error;
        fail("control socket stop event");
    }

    // The thread blocks every signal, so that signals meant for the program
    // (which may wait for them on a thread of its own) never land here.
    sigset_t all_signals;
    sigset_t previous;
    sigfillset(&all_signals);
    pthread_sigmask(SIG_SETMASK, &all_signals, &previous);
    thread_ = std::thread([this] { serve(); });
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

ControlServer::~ControlServer() {
    const std::uint64_t one = 1;
    if (write(stop_event_, &one, sizeof one) < 0) std::terminate();
    thread_.join();
    close(stop_event_);
    close(listener_);
    unlink(socket_path_.c_str());
}

void ControlServer::serve() {
    std::vector<Connection> connections;
    while (true) {
        std::vector<pollfd> watched{{stop_event_, POLLIN, 0}, {listener_, POLLIN, 0}};
        for (const auto& connection : connections) watched.push_back({connection.socket, POLLIN, 0});
        if (poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (watched[0].revents != 0) break;
        // Clients first: accepting may grow `connections`, which `watched` mirrors.
        for (std::size_t k = connections.size(); k-- > 0;) {
            if (watched[k + 2].revents == 0 || answer_lines(connections[k])) continue;
            close(connections[k].socket);
            connections.erase(connections.begin() + static_cast<std::ptrdiff_t>(k));
        }
        if (watched[1].revents & POLLIN) {
            const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) connections.push_back({client, {}});
        }
    }
    for (const auto& connection : connections) close(connection.socket);
}

}  // namespace simhid::detail
