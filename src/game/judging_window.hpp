#pragma once
// Fair judging beside phones: a tap on Wi-Fi reaches the game tens of
// milliseconds after it was made, a handset's press within one. While a
// phone is connected, the press that would take the floor (or a place in
// line) opens a short window; when it closes, the presses in it take effect
// in the order they were made, each placed on the game's clock (a phone's
// by its own clock, read from its pings). Without phones every press takes
// effect as it arrives.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/app_event.hpp"
#include "game/seat.hpp"
#include "game/services.hpp"

namespace tallix {

// The judging window's bounds: long enough for a tap on Wi-Fi to arrive
// after a handset's press made at the same moment, short enough that
// nobody waits noticeably for their turn.
inline constexpr auto JUDGING_WINDOW_MIN = std::chrono::milliseconds(30);
inline constexpr auto JUDGING_WINDOW_MAX = std::chrono::milliseconds(150);

// A phone whose recent round trip is longer than this is on a network far
// slower than a room's Wi-Fi, or holds back its answers to the pings: its
// own time is set aside (its taps count when they arrive) and it does not
// lengthen the window for everyone. Up to this, a phone is judged by its
// own clock whatever the other phones do.
inline constexpr auto SLOW_PHONE_ROUND_TRIP = std::chrono::milliseconds(100);

// A press waiting for the judging window to close: when it was made, as
// far as can be known, and when it arrived.
struct PendingPress {
    Seat seat;
    bool withdraw = false;
    Clock::time_point pressed;
    Clock::time_point arrived;
    std::optional<event::PhoneClockReading> clock;  // a phone's, read from its pings
    bool capped = false;  // the phone's time lay beyond the window: placed at its edge
    std::uint64_t player = 0;
    bool from_phone = false;
    // A slow phone's round trip, for which its own time was set aside.
    std::optional<std::chrono::microseconds> set_aside_for = std::nullopt;
    // How much earlier, or later, the press may really have been made than
    // `pressed` says, as its source can tell: a unit's report interval, a
    // phone's clock's error bound, a tap placed at its arrival its round trip.
    double could_be_earlier_ms = 0.0;
    double could_be_later_ms = 0.0;
};

// How long presses wait to be judged together, from the recent round trips
// of the connected phones: none without a phone judged by its own clock
// (a phone not measured yet, or slow, counts its taps at arrival).
std::optional<Clock::duration> judging_window_length(std::span<const std::optional<std::chrono::microseconds>> round_trips);

// Whether a phone's taps are placed by its own clock.
bool judged_by_own_clock(std::optional<std::chrono::microseconds> recent_round_trip);

// Where a press is placed in a window of `window`: never before the window
// could hold it, nor after it arrived, so that a phone whose clock is wrong,
// or that lies, gains at most the window.
void place_in_window(PendingPress& press, Clock::duration window);

// A closed window: its presses in the order they were made.
struct Judgement {
    std::uint64_t tossup = 0;  // counted from 1 for the judging log
    Clock::duration window{};
    std::vector<PendingPress> presses;
};

class JudgingWindow {
public:
    bool is_open() const { return closes_.has_value(); }
    std::optional<Clock::time_point> closes_at() const { return closes_; }
    const std::vector<PendingPress>& pending() const { return pending_; }

    // Opens for `length` from `from`.
    void open(Clock::time_point from, Clock::duration length);
    // Keeps a press until the window closes.
    void hold(PendingPress press) { pending_.push_back(std::move(press)); }
    // Closes the window; a tie goes to the lower player number.
    Judgement close();
    // The floor or the line was cleared: the next judgement is of another tossup.
    void next_tossup() { next_tossup_judged_ = true; }

private:
    std::vector<PendingPress> pending_;
    std::optional<Clock::time_point> closes_;
    Clock::duration length_{};
    std::uint64_t tossup_ = 0;
    bool next_tossup_judged_ = true;
};

// The judging log's entry for a judgement: the times are from the earliest
// press, so that the order can be checked at a glance.
std::string judgement_entry(const Judgement& judgement);

}  // namespace tallix
