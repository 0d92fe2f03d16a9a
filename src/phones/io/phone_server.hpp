#pragma once
// The phones' server: one page and one WebSocket on the room's network
// (docs/phones-protocol.md), on a thread of its own that runs only while
// phones are on. Everything it hears becomes an event on the game's queue;
// everything the game says to a phone is handed to that thread and returns
// at once.
//
// Everyone in the room has the join code, and some want to win or to break
// the game: every connection and every message is bounded, per connection
// and in total, and only what a phone earned counts (a pong for a ping that
// was sent). Strangers also meet an Origin check and limits on headers.

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <variant>

#include "game/app_event.hpp"
#include "game/services.hpp"
#include "plumbing/channel.hpp"
#include "settings/settings.hpp"

namespace tallix {

// The limits of the server, in one place.
struct PhoneLimits {
    // Joined phones with a live connection; a WebSocket that has not joined
    // holds none of these.
    static constexpr std::size_t MAX_PHONES = 64;
    // Connections not joined yet: page fetches, upgrades, WebSockets before
    // their join. When all are taken, the oldest of the address that holds
    // the most gives way to a new one: connections held open from a few
    // addresses cannot keep a phone out, and a room behind one address (a
    // school's NAT) still gets in.
    static constexpr std::size_t MAX_PENDING = 64;
    static constexpr std::size_t MAX_MESSAGE_BYTES = 256;
    static constexpr std::size_t MAX_HEADER_BYTES = 4096;
    static constexpr std::size_t MESSAGES_PER_SECOND = 20;
    static constexpr std::size_t MAX_QUEUED_WRITES = 64;  // a phone that cannot keep up is dropped
    // Pings sent and not answered yet that a pong may answer.
    static constexpr std::size_t MAX_OUTSTANDING_PINGS = 16;
};

// The deadlines of a connection.
struct PhoneDeadlines {
    // A request's header must have come this long after the connection.
    static constexpr auto REQUEST = std::chrono::seconds(5);
    // A WebSocket must have joined this long after its upgrade.
    static constexpr auto JOIN = std::chrono::seconds(5);
    // A connection being closed is cut off this long after the close began.
    static constexpr auto CLOSE = std::chrono::seconds(2);
    // A phone that neither sends nor answers for this long is gone.
    static constexpr auto IDLE = std::chrono::seconds(30);
    // A pong this long after its ping earns nothing.
    static constexpr auto PONG = std::chrono::seconds(5);
};

class PhoneServer final : public PhoneService {
public:
    PhoneServer(Sender<AppEvent> events, PhoneSettings settings, std::string page);
    ~PhoneServer() override;
    PhoneServer(const PhoneServer&) = delete;
    PhoneServer& operator=(const PhoneServer&) = delete;

    std::variant<Listening, std::string> open() override;
    void close() override;
    std::variant<Listening, std::string> renew_code() override;
    void send(const std::string& token, std::string message) override;
    void drop(const std::string& token, PhoneClosing why) override;

    struct Running;  // the thread, its I/O, the listener and the phones

private:
    Listening listening() const;

    Sender<AppEvent> events_;
    PhoneSettings settings_;
    std::string page_;
    // Connections are numbered for the life of the program, across codes
    // and restarts, so that the game can tell a late event of an old one.
    std::shared_ptr<std::atomic<std::uint64_t>> connections_made_ = std::make_shared<std::atomic<std::uint64_t>>(0);
    std::unique_ptr<Running> running_;
};

}  // namespace tallix
