#pragma once
// Serves the line commands of control_commands.hpp, on a thread of its own,
// to any number of clients at once: on Linux at a Unix domain socket; on
// Windows, which the test's Unix socket cannot reach, at a loopback TCP port
// that it writes, in decimal, to a file.

#include <memory>
#include <string>

namespace simhid::detail {

class ControlServer {
public:
    // Linux: listens at the socket path `address`, replacing a stale socket
    // file there; throws std::system_error when it cannot. Windows: listens
    // on 127.0.0.1 at a port of the system's choice and writes it to the file
    // `address` once it listens; a failure there ends the process.
    explicit ControlServer(std::string address);
    // Stops serving, drops the clients and removes the socket file.
    ~ControlServer();

    ControlServer(const ControlServer&) = delete;
    ControlServer& operator=(const ControlServer&) = delete;

private:
    struct Endpoint;  // the platform's sockets and the serving thread
    std::unique_ptr<Endpoint> endpoint_;
};

}  // namespace simhid::detail
