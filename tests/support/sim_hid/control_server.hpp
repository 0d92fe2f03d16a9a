#pragma once
// Serves the line commands of control_commands.hpp on a Unix domain socket,
// on a thread of its own, to any number of clients at once.

#include <string>
#include <thread>

namespace simhid::detail {

class ControlServer {
public:
    // Listens at `socket_path`, replacing a stale socket file there. Throws
    // std::system_error when it cannot.
    explicit ControlServer(std::string socket_path);
    // Stops serving, drops the clients and removes the socket file.
    ~ControlServer();

    ControlServer(const ControlServer&) = delete;
    ControlServer& operator=(const ControlServer&) = delete;

private:
    void serve();

    std::string socket_path_;
    int listener_ = -1;
    int stop_event_ = -1;
    std::thread thread_;
};

}  // namespace simhid::detail
