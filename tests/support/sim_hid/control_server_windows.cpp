#include "sim_hid/control_server.hpp"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "sim_hid/control_commands.hpp"

namespace simhid::detail {

namespace {

struct Connection {
    SOCKET socket = INVALID_SOCKET;
    std::string received;  // bytes after the last complete line
};

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "simulated HID layer: %s failed (error %d)\n", what, WSAGetLastError());
    std::abort();
}

// False when the client has gone.
bool send_all(SOCKET socket, std::string_view bytes) {
    while (!bytes.empty()) {
        const int sent = send(socket, bytes.data(), static_cast<int>(bytes.size()), 0);
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// Answers every complete line received so far. False when the client has gone.
bool answer_client(Connection& connection) {
    char chunk[4096];
    const int count = recv(connection.socket, chunk, sizeof chunk, 0);
    if (count <= 0) return false;
    connection.received.append(chunk, static_cast<std::size_t>(count));
    return send_all(connection.socket, answer_lines(connection.received));
}

// Written whole and then renamed, so that a reader never sees half a number.
void publish_port(const std::string& port_file, unsigned port) {
    const std::string partial = port_file + ".partial";
    {
        std::ofstream out(partial, std::ios::trunc);
        out << port << '\n';
        if (!out) fail("writing the port file");
    }
    if (!MoveFileExA(partial.c_str(), port_file.c_str(), MOVEFILE_REPLACE_EXISTING)) fail("publishing the port file");
}

}  // namespace

struct ControlServer::Endpoint {
    std::string port_file;
    // The destructor may come while the thread still sets up: the listener
    // and the stop request are handed over under the lock.
    std::mutex mutex;
    SOCKET listener = INVALID_SOCKET;
    bool stopping = false;
    std::thread thread;

    bool stopped() {
        std::lock_guard lock(mutex);
        return stopping;
    }
    void listen_and_serve();
    void serve(SOCKET listening);
};

// Everything happens on the serving thread: the server is made while the
// library loads, and Winsock must not be started under the loader's lock.
ControlServer::ControlServer(std::string address) : endpoint_(std::make_unique<Endpoint>()) {
    endpoint_->port_file = std::move(address);
    endpoint_->thread = std::thread([endpoint = endpoint_.get()] { endpoint->listen_and_serve(); });
}

ControlServer::~ControlServer() {
    {
        std::lock_guard lock(endpoint_->mutex);
        endpoint_->stopping = true;
        // Closing the listener wakes the select() of the serving thread.
        if (endpoint_->listener != INVALID_SOCKET) closesocket(endpoint_->listener);
    }
    endpoint_->thread.join();
    std::remove(endpoint_->port_file.c_str());
}

void ControlServer::Endpoint::listen_and_serve() {
    WSADATA winsock{};
    if (WSAStartup(MAKEWORD(2, 2), &winsock) != 0) fail("WSAStartup");
    const SOCKET listening = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (listening == INVALID_SOCKET) fail("socket");
    {
        std::lock_guard lock(mutex);
        if (stopping) {
            closesocket(listening);
            return;
        }
        listener = listening;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    int length = sizeof address;
    if (bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(listening, 8) != 0 || getsockname(listening, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (stopped()) return;
        fail("listening on the loopback port");
    }
    publish_port(port_file, ntohs(address.sin_port));
    serve(listening);
}

void ControlServer::Endpoint::serve(SOCKET listening) {
    std::vector<Connection> connections;
    while (!stopped()) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(listening, &readable);
        for (const auto& connection : connections) FD_SET(connection.socket, &readable);
        if (select(0, &readable, nullptr, nullptr, nullptr) == SOCKET_ERROR) break;
        for (std::size_t k = connections.size(); k-- > 0;) {
            if (!FD_ISSET(connections[k].socket, &readable) || answer_client(connections[k])) continue;
            closesocket(connections[k].socket);
            connections.erase(connections.begin() + static_cast<std::ptrdiff_t>(k));
        }
        if (FD_ISSET(listening, &readable)) {
            const SOCKET client = accept(listening, nullptr, nullptr);
            if (client != INVALID_SOCKET) connections.push_back({client, {}});
        }
    }
    for (const auto& connection : connections) closesocket(connection.socket);
}

}  // namespace simhid::detail
