// Boost.Beast lives in this one file: its headers cost half a minute and
// most of a gigabyte to compile, which no other file should pay.

#include "phones/io/phone_server.hpp"

// Boost 1.74's Asio uses std::exchange without including it under C++20.
#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <deque>
#include <exception>
#include <future>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <thread>

#include "phones/clock_sync.hpp"
#include "phones/io/listen_options.hpp"
#include "phones/io/qr_encoder.hpp"
#include "phones/phone_messages.hpp"
#include "plumbing/detached_thread.hpp"
#include "plumbing/mid_sentence.hpp"

namespace tallix {

namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;
using SteadyClock = std::chrono::steady_clock;

// How often each phone's clock is sampled (and its round trip measured).
constexpr auto PING_INTERVAL = std::chrono::seconds(2);
// The pings that read a newly joined phone's clock: ten, at half the
// message rate a phone is allowed, so that its taps always get through.
constexpr int SYNC_BURST = 10;
constexpr auto SYNC_PING_INTERVAL = std::chrono::milliseconds(100);
// How long turning phones off waits for them to be told before every
// connection left is cut; within the time quitting waits for the lamps.
constexpr auto CLOSE_LIMIT = std::chrono::milliseconds(250);
// After a failed accept (most often: no file descriptor left) the listener
// waits this long instead of failing again at once in a loop.
constexpr auto ACCEPT_BACKOFF = std::chrono::milliseconds(250);

// 128 random bits: a join code, or a phone's token.
std::string random_hex128() {
    std::random_device random;
    std::string hex;
    for (int word = 0; word < 4; ++word) hex += fmt::format("{:08x}", random());
    return hex;
}

// Compares every character whatever the first difference, so that the
// time an answer takes says nothing about how much of a guess was right.
bool same_code(std::string_view given, std::string_view code) {
    if (given.size() != code.size()) return false;
    unsigned difference = 0;
    for (std::size_t at = 0; at < code.size(); ++at) {
        difference |= static_cast<unsigned char>(given[at]) ^ static_cast<unsigned char>(code[at]);
    }
    return difference == 0;
}

struct Target {
    std::string_view path;
    std::string_view code;  // the k parameter
};

Target split_target(std::string_view target) {
    const std::size_t question = target.find('?');
    Target split{target.substr(0, question), {}};
    if (question == std::string_view::npos) return split;
    std::string_view query = target.substr(question + 1);
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        if (pair.starts_with("k=")) split.code = pair.substr(2);
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return split;
}

// The address of this computer on the network its default route leads to,
// where the room's phones are: a UDP socket "connected" towards an address
// of the documentation range sends nothing, but is given that address.
// Loopback when there is no such network.
std::string default_route_address() {
    net::io_context io;
    net::ip::udp::socket probe(io);
    beast::error_code error;
    probe.connect(net::ip::udp::endpoint(net::ip::make_address("192.0.2.1", error), 9), error);
    if (error) return "127.0.0.1";
    const auto local = probe.local_endpoint(error);
    if (error) return "127.0.0.1";
    return local.address().to_string();
}

double milliseconds_since(SteadyClock::time_point origin) {
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - origin).count();
}

// A connection the hub can cut at once: a page being fetched, or a phone's
// WebSocket.
class Connection {
public:
    virtual ~Connection() = default;
    // Closes the socket now; whatever it was doing ends with an error.
    virtual void cut() = 0;
};

// The server's state, touched only on its own thread but for the join code,
// which the console thread renews.
struct Hub {
    Sender<AppEvent> events;
    std::string page;
    std::string page_policy;  // the page's Content-Security-Policy
    SteadyClock::time_point origin = SteadyClock::now();  // of the ping stamps
    std::shared_ptr<std::atomic<std::uint64_t>> connections_made;

    // Connections not joined yet, oldest first.
    struct Pending {
        std::weak_ptr<Connection> connection;
        std::string address;
    };
    std::list<Pending> pending;
    std::map<std::string, std::size_t> pending_by_address;

    std::set<std::shared_ptr<Connection>> sockets;  // every WebSocket, joined or not
    // By token. A phone let go of here (dropped, or all at once when phones
    // go off or the code changes) is one the game has already let go of, so
    // its end is not reported.
    std::map<std::string, std::weak_ptr<Connection>> joined;

    // Makes room for a connection from `address`: when every place is
    // taken, the oldest connection of the address holding the most is cut.
    // The place, to give back with `leave_pending`.
    std::list<Pending>::iterator admit(const std::shared_ptr<Connection>& connection, const std::string& address) {
        while (pending.size() >= PhoneLimits::MAX_PENDING) {
            std::size_t most = 0;
            for (const auto& [from, count] : pending_by_address) most = std::max(most, count);
            const auto oldest = std::find_if(pending.begin(), pending.end(), [&](const Pending& place) {
                return pending_by_address[place.address] == most;
            });
            // Cutting a connection gives its place back (a place outlives
            // its connection by no more than the connection's destructor).
            const auto cut = oldest == pending.end() ? nullptr : oldest->connection.lock();
            if (!cut) break;
            cut->cut();
        }
        ++pending_by_address[address];
        return pending.insert(pending.end(), Pending{connection, address});
    }
    void leave_pending(std::list<Pending>::iterator place) {
        const auto count = pending_by_address.find(place->address);
        if (count != pending_by_address.end() && --count->second == 0) pending_by_address.erase(count);
        pending.erase(place);
    }

    std::string code() const {
        std::lock_guard lock(code_mutex);
        return code_;
    }
    void set_code(std::string code) {
        std::lock_guard lock(code_mutex);
        code_ = std::move(code);
    }

private:
    mutable std::mutex code_mutex;
    std::string code_;
};

// A connection's place among the pending ones, given back when it joins or ends.
class PendingPlace {
public:
    PendingPlace() = default;
    PendingPlace(std::shared_ptr<Hub> hub, std::list<Hub::Pending>::iterator place)
        : hub_(std::move(hub)), place_(place) {}
    PendingPlace(PendingPlace&& other) noexcept : hub_(std::move(other.hub_)), place_(other.place_) {}
    PendingPlace& operator=(PendingPlace&& other) noexcept {
        if (this != &other) {
            release();
            hub_ = std::move(other.hub_);
            place_ = other.place_;
        }
        return *this;
    }
    ~PendingPlace() { release(); }
    // Points the place at the connection that holds it now (a page's request
    // upgraded to a WebSocket).
    void hand_to(const std::shared_ptr<Connection>& connection) {
        if (hub_) place_->connection = connection;
    }
    void release() {
        if (auto hub = std::exchange(hub_, nullptr)) hub->leave_pending(place_);
    }

private:
    std::shared_ptr<Hub> hub_;
    std::list<Hub::Pending>::iterator place_;
};

// Who connected: their number and address.
struct Peer {
    std::uint64_t connection = 0;
    std::string address;
};

// One phone's WebSocket.
class PhoneSession : public Connection, public std::enable_shared_from_this<PhoneSession> {
public:
    PhoneSession(tcp::socket socket, std::shared_ptr<Hub> hub, Peer peer, PendingPlace place)
        : ws_(std::move(socket)),
          ping_timer_(ws_.get_executor()),
          deadline_(ws_.get_executor()),
          hub_(std::move(hub)),
          peer_(std::move(peer)),
          place_(std::move(place)) {}

    void start(http::request<http::empty_body> request) {
        place_.hand_to(shared_from_this());
        hub_->sockets.insert(shared_from_this());
        // Idle is nothing heard for the idle deadline: the page answers the
        // pings of the protocol. Beast's own keep-alive pings stay off, as
        // any WebSocket stack answers them by itself: a page that stopped
        // would never be idle. Its closing handshake is the close deadline's.
        websocket::stream_base::timeout timeout{PhoneDeadlines::CLOSE, PhoneDeadlines::IDLE, false};
        ws_.set_option(timeout);
        ws_.read_message_max(PhoneLimits::MAX_MESSAGE_BYTES);
        ws_.async_accept(request, [self = shared_from_this()](beast::error_code error) { self->accepted(error); });
        // A WebSocket that does not join in time holds nothing for long.
        deadline_.expires_after(PhoneDeadlines::JOIN);
        deadline_.async_wait([self = shared_from_this()](beast::error_code error) {
            if (!error && self->token_.empty()) self->cut();
        });
    }

    void send(std::string message) {
        if (closing_) return;
        if (writes_.size() >= PhoneLimits::MAX_QUEUED_WRITES) {
            // Never queued without bound: a phone that cannot keep up goes.
            close_after_writes();
            return;
        }
        writes_.push_back(std::move(message));
        if (writes_.size() == 1) write_next();
    }

    // Sends `message`, then closes: the last word to a phone.
    void close_with(std::string message) {
        if (closing_) return;
        send(std::move(message));
        close_after_writes();
    }

    void cut() override {
        if (finished_) return;
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
        finish();
    }

private:
    void accepted(beast::error_code error) {
        if (error) return finish();
        ws_.text(true);
        read_next();
    }

    void read_next() {
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code error, std::size_t) {
            self->read(error);
        });
    }

    void read(beast::error_code error) {
        // Too big a message, a time-out or a closed connection all end it;
        // Beast has already sent the close frame that says why.
        if (error) return finish();
        const std::string text = beast::buffers_to_string(buffer_.data());
        buffer_.consume(buffer_.size());
        if (!closing_ && within_rate()) handle(text);
        read_next();
    }

    bool within_rate() {
        const auto now = SteadyClock::now();
        if (now - window_start_ >= std::chrono::seconds(1)) {
            window_start_ = now;
            window_count_ = 0;
        }
        if (window_count_ < PhoneLimits::MESSAGES_PER_SECOND) {
            ++window_count_;
            return true;
        }
        ++refused_;
        return false;
    }

    void handle(const std::string& text) {
        const auto message = read_phone_message(text);
        if (!message) return;
        if (const auto* join = std::get_if<JoinMessage>(&*message)) return joined(*join);
        if (token_.empty()) return;
        if (const auto* tap = std::get_if<TapMessage>(&*message)) {
            tapped(*tap);
        } else if (const auto* pong = std::get_if<PongMessage>(&*message)) {
            answered(*pong);
        }
    }

    // The press at the page's moment on our clock, once the phone's clock
    // has been read; the game decides how far to trust it.
    void tapped(const TapMessage& tap) {
        event::PhoneTap pressed{token_, SteadyClock::now()};
        pressed.connection = peer_.connection;
        const double now_ms = std::chrono::duration<double, std::milli>(pressed.arrived - hub_->origin).count();
        const auto estimate = clock_.estimate(now_ms);
        if (tap.at && estimate) {
            const double ours_ms = *tap.at - estimate->offset_ms;
            // Anything beyond a minute from its arrival is no press of now.
            if (std::abs(ours_ms - now_ms) < 60'000.0) {
                pressed.pressed = hub_->origin + std::chrono::duration_cast<SteadyClock::duration>(
                                                     std::chrono::duration<double, std::milli>(ours_ms));
            }
            pressed.clock = event::PhoneClockReading{estimate->offset_ms, estimate->round_trip_ms, estimate->bound_ms};
        }
        hub_->events.send(std::move(pressed));
    }

    // Only the answer to a ping this connection sent, and has not had
    // answered, counts, and only while it is fresh: a page cannot make up
    // its own round trips, and one that holds its answers back only makes
    // itself slow.
    void answered(const PongMessage& pong) {
        const double now_ms = milliseconds_since(hub_->origin);
        const double oldest_ms = now_ms - std::chrono::duration<double, std::milli>(PhoneDeadlines::PONG).count();
        std::erase_if(outstanding_pings_, [&](double stamp) { return stamp < oldest_ms; });
        const auto ping = std::find(outstanding_pings_.begin(), outstanding_pings_.end(), pong.server_stamp);
        if (ping == outstanding_pings_.end()) return;
        outstanding_pings_.erase(ping);
        clock_.add({pong.server_stamp, pong.page_time, now_ms});
        const double round_trip_ms = now_ms - pong.server_stamp;
        const double recent_ms = clock_.recent_round_trip_ms().value_or(round_trip_ms);
        hub_->events.send(event::PhoneStats{token_, microseconds(round_trip_ms), refused_, microseconds(recent_ms),
                                            peer_.connection});
    }

    static std::chrono::microseconds microseconds(double ms) {
        return std::chrono::microseconds(static_cast<std::int64_t>(ms * 1000.0));
    }

    void joined(const JoinMessage& join) {
        const std::string token = join.token.empty() ? random_hex128() : join.token;
        if (token_ != token) {
            if (!token_.empty()) return;  // a connection keeps the seat it joined
            const auto found = hub_->joined.find(token);
            const auto older = found == hub_->joined.end() ? nullptr : found->second.lock();
            // Only joined phones with a live connection take a phone's place.
            if (!older && hub_->joined.size() >= PhoneLimits::MAX_PHONES) {
                close_with(closed_message(PhoneClosing::Full));
                return;
            }
            // The same phone again (a reload, a phone waking): the newer
            // connection takes the seat, and the older one is told it is
            // closed. A page still open there (a second tab) would otherwise
            // reconnect and take the seat back, and the two would trade it
            // for as long as both are open.
            if (older && older.get() != this) std::static_pointer_cast<PhoneSession>(older)->close_replaced();
            hub_->joined[token] = weak_from_this();
            token_ = token;
            place_.release();
            deadline_.cancel();
            // A phone new to this connection has its clock read at once,
            // with a burst of quick pings, before its first tap.
            sync_pings_left_ = SYNC_BURST;
            schedule_ping();
        }
        hub_->events.send(event::PhoneJoined{token_, join.name, join.team, peer_.connection, peer_.address});
    }

    // Its end is not reported: the seat is another connection's now.
    void close_replaced() {
        token_.clear();
        close_with(closed_message(PhoneClosing::Replaced));
    }

    void schedule_ping() {
        if (sync_pings_left_ > 0) {
            --sync_pings_left_;
            ping_timer_.expires_after(SYNC_PING_INTERVAL);
        } else {
            ping_timer_.expires_after(PING_INTERVAL);
        }
        ping_timer_.async_wait([self = shared_from_this()](beast::error_code error) {
            if (error || self->closing_) return;
            self->ping();
            self->schedule_ping();
        });
    }

    void ping() {
        const double stamp = milliseconds_since(hub_->origin);
        if (outstanding_pings_.size() >= PhoneLimits::MAX_OUTSTANDING_PINGS) outstanding_pings_.pop_front();
        outstanding_pings_.push_back(stamp);
        send(ping_message(stamp));
    }

    void write_next() {
        ws_.async_write(net::buffer(writes_.front()), [self = shared_from_this()](beast::error_code error, std::size_t) {
            self->written(error);
        });
    }

    void written(beast::error_code error) {
        if (error) return finish();
        writes_.pop_front();
        if (!writes_.empty()) return write_next();
        if (close_when_written_) close_now();
    }

    // A phone that reads nothing (asleep, or unwilling) would hold a write,
    // and so its socket, for ever: whatever is left at the close deadline
    // is cut.
    void close_after_writes() {
        closing_ = true;
        ping_timer_.cancel();
        deadline_.expires_after(PhoneDeadlines::CLOSE);
        deadline_.async_wait([self = shared_from_this()](beast::error_code error) {
            if (!error) self->cut();
        });
        close_when_written_ = true;
        if (writes_.empty()) close_now();
    }

    void close_now() {
        close_when_written_ = false;
        ws_.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) {
            beast::error_code ignored;
            beast::get_lowest_layer(self->ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
        });
    }

    void finish() {
        if (finished_) return;
        finished_ = true;
        closing_ = true;
        ping_timer_.cancel();
        deadline_.cancel();
        place_.release();
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
        const auto me = hub_->joined.find(token_);
        if (!token_.empty() && me != hub_->joined.end() && me->second.lock().get() == this) {
            hub_->joined.erase(me);
            hub_->events.send(event::PhoneLeft{token_, peer_.connection});
        }
        hub_->sockets.erase(shared_from_this());
    }

    websocket::stream<beast::tcp_stream> ws_;
    net::steady_timer ping_timer_;
    net::steady_timer deadline_;  // to join, then to close
    std::shared_ptr<Hub> hub_;
    Peer peer_;
    PendingPlace place_;
    beast::flat_buffer buffer_;
    std::deque<std::string> writes_;
    std::string token_;
    SteadyClock::time_point window_start_{};
    std::size_t window_count_ = 0;
    std::uint64_t refused_ = 0;
    std::deque<double> outstanding_pings_;  // their stamps, oldest first
    ClockSync clock_;
    int sync_pings_left_ = 0;
    bool closing_ = false;
    bool close_when_written_ = false;
    bool finished_ = false;
};

// One request for the page (or for the upgrade to a phone's WebSocket).
class PageSession : public Connection, public std::enable_shared_from_this<PageSession> {
public:
    PageSession(tcp::socket socket, std::shared_ptr<Hub> hub, Peer peer)
        : stream_(std::move(socket)), hub_(std::move(hub)), peer_(std::move(peer)) {}

    void start() {
        place_ = PendingPlace(hub_, hub_->admit(shared_from_this(), peer_.address));
        parser_.header_limit(static_cast<std::uint32_t>(PhoneLimits::MAX_HEADER_BYTES));
        // A request that has not come in time (a connection held open with
        // nothing said) ends.
        stream_.expires_after(PhoneDeadlines::REQUEST);
        http::async_read(stream_, buffer_, parser_, [self = shared_from_this()](beast::error_code error, std::size_t) {
            self->read(error);
        });
    }

    void cut() override {
        beast::error_code ignored;
        stream_.socket().close(ignored);
        place_.release();
    }

private:
    void read(beast::error_code error) {
        if (error == http::error::header_limit) return respond(http::status::request_header_fields_too_large);
        // No request needs a body: a body, however announced, is refused.
        if (error == http::error::unexpected_body || error == http::error::body_limit) {
            return respond(http::status::payload_too_large);
        }
        if (error) return place_.release();
        route(parser_.release());
    }

    void route(http::request<http::empty_body> request) {
        const Target target = split_target(std::string_view(request.target().data(), request.target().size()));
        const std::string code = hub_->code();
        const bool get = request.method() == http::verb::get || request.method() == http::verb::head;
        if (target.path != "/" && target.path != "/ws") return respond(http::status::not_found);
        if (!get) return respond(http::status::method_not_allowed);
        if (!same_code(target.code, code)) return respond(http::status::forbidden);
        if (target.path == "/") return respond(http::status::ok, request.method() == http::verb::get);

        // Only the page Tallix served may open a phone's connection: a page
        // from anywhere else the phone's browser visits may not.
        const std::string own_origin = "http://" + std::string(request[http::field::host]);
        if (!websocket::is_upgrade(request) || request[http::field::origin] != own_origin) {
            return respond(http::status::forbidden);
        }
        stream_.expires_never();
        std::make_shared<PhoneSession>(stream_.release_socket(), hub_, std::move(peer_), std::move(place_))
            ->start(std::move(request));
    }

    void respond(http::status status, bool with_page = false) {
        auto response = std::make_shared<http::response<http::string_body>>(status, 11);
        response->set(http::field::server, "Tallix");
        response->set(http::field::cache_control, "no-store");
        response->set("X-Content-Type-Options", "nosniff");
        // The join code is in the page's address: it goes nowhere else.
        response->set("Referrer-Policy", "no-referrer");
        if (status == http::status::ok) {
            response->set(http::field::content_type, "text/html; charset=utf-8");
            response->set("Content-Security-Policy", hub_->page_policy);
            response->content_length(hub_->page.size());
            if (with_page) response->body() = hub_->page;
        } else {
            response->set(http::field::content_type, "text/plain; charset=utf-8");
            const auto reason = http::obsolete_reason(status);
            response->body() =
                fmt::format("{} {}\n", static_cast<unsigned>(status), std::string_view(reason.data(), reason.size()));
            response->prepare_payload();
        }
        response->keep_alive(false);
        // The answer, too, has its deadline: a client that reads nothing
        // holds the socket no longer than that.
        stream_.expires_after(PhoneDeadlines::CLOSE);
        http::async_write(stream_, *response, [self = shared_from_this(), response](beast::error_code, std::size_t) {
            beast::error_code ignored;
            self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
            self->place_.release();
        });
    }

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    http::request_parser<http::empty_body> parser_;
    std::shared_ptr<Hub> hub_;
    Peer peer_;
    PendingPlace place_;
};

}  // namespace

struct PhoneServer::Running {
    net::io_context io{1};
    std::shared_ptr<Hub> hub = std::make_shared<Hub>();
    tcp::acceptor acceptor{io};
    net::steady_timer accept_backoff{io};
    std::string host;  // as the join address names it
    std::thread thread;
    std::future<void> ended;

    void accept_next() {
        acceptor.async_accept([this](beast::error_code error, tcp::socket socket) {
            if (error == net::error::operation_aborted || !acceptor.is_open()) return;
            if (error) {
                accept_backoff.expires_after(ACCEPT_BACKOFF);
                accept_backoff.async_wait([this](beast::error_code waited) {
                    if (!waited) accept_next();
                });
                return;
            }
            // Each message goes out at once: held back for an
            // acknowledgement (Nagle's rule), a ping or a phone's state would
            // wait out the phone's delayed ACK, tens of milliseconds that
            // would read as its network's delay.
            beast::error_code ignored;
            socket.set_option(tcp::no_delay(true), ignored);
            Peer peer{++*hub->connections_made, {}};
            const auto remote = socket.remote_endpoint(ignored);
            if (!ignored) peer.address = remote.address().to_string();
            std::make_shared<PageSession>(std::move(socket), hub, std::move(peer))->start();
            accept_next();
        });
    }

    // Every phone is told why and let go, unreported; every page being
    // fetched ends.
    void drop_all(PhoneClosing why) {
        const auto sockets = hub->sockets;
        for (const auto& socket : sockets) std::static_pointer_cast<PhoneSession>(socket)->close_with(closed_message(why));
        hub->joined.clear();
        const auto pending = hub->pending;
        for (const Hub::Pending& page : pending) {
            if (auto connection = page.connection.lock()) connection->cut();
        }
    }

    // With the thread gone: every socket left is closed, and the hub and
    // its connections, which hold each other, let each other go.
    void cut_everything() {
        for (const auto& socket : std::set(hub->sockets)) socket->cut();
        for (const Hub::Pending& page : std::list(hub->pending)) {
            if (auto connection = page.connection.lock()) connection->cut();
        }
        hub->sockets.clear();
        hub->joined.clear();
        beast::error_code ignored;
        acceptor.close(ignored);
    }
};

PhoneServer::PhoneServer(Sender<AppEvent> events, PhoneSettings settings, std::string page)
    : events_(std::move(events)), settings_(std::move(settings)), page_(std::move(page)) {}

PhoneServer::~PhoneServer() {
    close();
}

std::variant<PhoneService::Listening, std::string> PhoneServer::open() {
    close();
    auto running = std::make_unique<Running>();
    running->hub->events = events_;
    running->hub->page = page_;
    running->hub->connections_made = connections_made_;
    running->hub->set_code(random_hex128());

    const std::string address = settings_.address.empty() ? default_route_address() : settings_.address;
    beast::error_code error;
    const auto ip = net::ip::make_address(address, error);
    if (error) return fmt::format("\"{}\" is not an address of this computer's", address);
    const tcp::endpoint endpoint(ip, settings_.port);
    const std::string where = fmt::format("{}:{}", ip.is_v6() ? "[" + address + "]" : address, settings_.port);
    running->acceptor.open(endpoint.protocol(), error);
    if (!error) set_listen_options(running->acceptor.native_handle());
    if (!error) running->acceptor.bind(endpoint, error);
    if (!error) running->acceptor.listen(net::socket_base::max_listen_connections, error);
    if (error) return fmt::format("cannot listen on {}: {}", where, mid_sentence(error.message()));
    running->host = where;
    // The WebSocket is named with its own address and port: WebKit before
    // Safari 16 (every browser of iOS 15 and older) does not count a ws://
    // address as the page's own 'self'.
    running->hub->page_policy = fmt::format(
        "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; connect-src 'self' ws://{}; "
        "img-src data:",
        where);
    running->accept_next();

    std::promise<void> ended;
    running->ended = ended.get_future();
    running->thread = spawn_thread(
        [io = &running->io, events = events_](std::promise<void> done) mutable {
            // Whatever goes wrong in the server stops the phones, never the game.
            try {
                io->run();
            } catch (const std::exception& failure) {
                events.send(event::PhonesStopped{mid_sentence(failure.what())});
            } catch (...) {
                events.send(event::PhonesStopped{"an unknown error"});
            }
            done.set_value();
        },
        std::move(ended));
    running_ = std::move(running);
    return listening();
}

void PhoneServer::close() {
    if (!running_) return;
    Running& running = *running_;
    net::post(running.io, [&running] {
        beast::error_code ignored;
        running.acceptor.close(ignored);
        running.accept_backoff.cancel();
        running.drop_all(PhoneClosing::Off);
    });
    // The thread ends by itself once every phone has been told and gone;
    // one that does not answer in time is cut off.
    if (running.ended.wait_for(CLOSE_LIMIT) != std::future_status::ready) running.io.stop();
    running.thread.join();
    running.cut_everything();
    running_.reset();
}

std::variant<PhoneService::Listening, std::string> PhoneServer::renew_code() {
    if (!running_) return open();
    Running& running = *running_;
    running.hub->set_code(random_hex128());
    net::post(running.io, [&running] { running.drop_all(PhoneClosing::NewCode); });
    return listening();
}

void PhoneServer::send(const std::string& token, std::string message) {
    if (!running_) return;
    net::post(running_->io, [hub = running_->hub, token, message = std::move(message)]() mutable {
        const auto found = hub->joined.find(token);
        if (found == hub->joined.end()) return;
        if (auto session = found->second.lock()) std::static_pointer_cast<PhoneSession>(session)->send(std::move(message));
    });
}

void PhoneServer::drop(const std::string& token, PhoneClosing why) {
    if (!running_) return;
    net::post(running_->io, [hub = running_->hub, token, why] {
        const auto found = hub->joined.find(token);
        if (found == hub->joined.end()) return;
        const auto session = found->second.lock();
        // Let go here, so that its end is not reported as well.
        hub->joined.erase(found);
        if (session) std::static_pointer_cast<PhoneSession>(session)->close_with(closed_message(why));
    });
}

PhoneService::Listening PhoneServer::listening() const {
    Listening listening;
    listening.join_url = fmt::format("http://{}/?k={}", running_->host, running_->hub->code());
    listening.join_code = qr_encode(listening.join_url);
    // Every connection from here on is of this code.
    listening.first_connection = *connections_made_ + 1;
    return listening;
}

}  // namespace tallix
