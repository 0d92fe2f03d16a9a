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
#include <thread>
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
bool answer_client(Connection& connection) {
    char chunk[4096];
    const ssize_t count = recv(connection.socket, chunk, sizeof chunk, 0);
    if (count < 0 && errno == EINTR) return true;
    if (count <= 0) return false;
    connection.received.append(chunk, static_cast<std::size_t>(count));
    return send_all(connection.socket, answer_lines(connection.received));
}

}  // namespace

struct ControlServer::Endpoint {
    std::string socket_path;
    int listener = -1;
    int stop_event = -1;
    std::thread thread;

    void serve();
};

ControlServer::ControlServer(std::string address) : endpoint_(std::make_unique<Endpoint>()) {
    Endpoint& endpoint = *endpoint_;
    endpoint.socket_path = std::move(address);
    sockaddr_un socket_address{};
    socket_address.sun_family = AF_UNIX;
    if (endpoint.socket_path.size() >= sizeof socket_address.sun_path) {
        errno = ENAMETOOLONG;
        fail("control socket path " + endpoint.socket_path);
    }
    std::memcpy(socket_address.sun_path, endpoint.socket_path.c_str(), endpoint.socket_path.size() + 1);

    endpoint.listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (endpoint.listener < 0) fail("control socket");
    unlink(endpoint.socket_path.c_str());
    if (bind(endpoint.listener, reinterpret_cast<const sockaddr*>(&socket_address), sizeof socket_address) < 0 ||
        listen(endpoint.listener, 8) < 0) {
        const int error = errno;
        close(endpoint.listener);
        errno = error;
        fail("control socket " + endpoint.socket_path);
    }
    endpoint.stop_event = eventfd(0, EFD_CLOEXEC);
    if (endpoint.stop_event < 0) {
        const int error = errno;
        close(endpoint.listener);
        errno = error;
        fail("control socket stop event");
    }

    // The thread blocks every signal, so that signals meant for the program
    // (which may wait for them on a thread of its own) never land here.
    sigset_t all_signals;
    sigset_t previous;
    sigfillset(&all_signals);
    pthread_sigmask(SIG_SETMASK, &all_signals, &previous);
    endpoint.thread = std::thread([&endpoint] { endpoint.serve(); });
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

ControlServer::~ControlServer() {
    const std::uint64_t one = 1;
    if (write(endpoint_->stop_event, &one, sizeof one) < 0) std::terminate();
    endpoint_->thread.join();
    close(endpoint_->stop_event);
    close(endpoint_->listener);
    unlink(endpoint_->socket_path.c_str());
}

void ControlServer::Endpoint::serve() {
    std::vector<Connection> connections;
    while (true) {
        std::vector<pollfd> watched{{stop_event, POLLIN, 0}, {listener, POLLIN, 0}};
        for (const auto& connection : connections) watched.push_back({connection.socket, POLLIN, 0});
        if (poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (watched[0].revents != 0) break;
        // Clients first: accepting may grow `connections`, which `watched` mirrors.
        for (std::size_t k = connections.size(); k-- > 0;) {
            if (watched[k + 2].revents == 0 || answer_client(connections[k])) continue;
            close(connections[k].socket);
            connections.erase(connections.begin() + static_cast<std::ptrdiff_t>(k));
        }
        if (watched[1].revents & POLLIN) {
            const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) connections.push_back({client, {}});
        }
    }
    for (const auto& connection : connections) close(connection.socket);
}

}  // namespace simhid::detail
