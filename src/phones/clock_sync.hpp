#pragma once
// Reads a phone's clock against ours from pings, as NTP does: each exchange
// (our clock when the ping left, the page's clock as it answered, ours when
// the answer came) gives the phone's offset and the round trip, and the
// offset is off by at most half that round trip. A phone's Wi-Fi delays some
// messages by tens of milliseconds, so the offset used is the one of the
// exchange with the smallest bound among the recent ones; a bound grows with
// the exchange's age, as a phone's clock drifts from ours.

#include <cstddef>
#include <deque>
#include <optional>

namespace tallix {

struct ClockExchange {
    double sent_ms = 0.0;      // our clock as the ping left
    double page_ms = 0.0;      // the page's clock as it answered
    double received_ms = 0.0;  // our clock as the answer came
};

struct ClockEstimate {
    double offset_ms = 0.0;      // the page's clock minus ours
    double round_trip_ms = 0.0;  // of the exchange it came from
    double bound_ms = 0.0;       // how far the offset may be off
};

class ClockSync {
public:
    // The exchanges kept: at one ping every two seconds, the last few minutes.
    static constexpr std::size_t KEPT = 100;
    // How fast a phone's clock may drift from ours: every second of an
    // exchange's age adds this much to how far its offset may be off.
    static constexpr double DRIFT_PER_SECOND_MS = 0.1;

    // False for an exchange that cannot be one (an answer before its ping).
    // An exchange whose offset lies further from the estimate than both
    // their bounds and the shortest judging window allow starts the reading
    // afresh: the phone's clock jumped (a phone that slept may find its
    // page's clock stood still meanwhile).
    bool add(const ClockExchange& exchange);
    // None before the first exchange.
    std::optional<ClockEstimate> estimate(double now_ms) const;
    // The longest of the recent round trips, leaving out the longest tenth:
    // how long a message from the phone may take, spikes apart. None before
    // the first exchange.
    std::optional<double> recent_round_trip_ms() const;

private:
    std::deque<ClockExchange> exchanges_;
};

}  // namespace tallix
