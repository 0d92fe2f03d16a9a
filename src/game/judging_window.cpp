#include "game/judging_window.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace tallix {

namespace {

double ms_between(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// How a press was placed, in the log's words.
std::string placed_by(const PendingPress& press) {
    if (press.set_aside_for) {
        return fmt::format("its round trip of {:.1f} ms is over {} ms: its own time set aside, placed at its arrival",
                           std::chrono::duration<double, std::milli>(*press.set_aside_for).count(),
                           SLOW_PHONE_ROUND_TRIP.count());
    }
    if (press.clock) {
        std::string how = fmt::format("phone clock {:+.1f} ms from ours, read over a {:.1f} ms round trip",
                                      press.clock->offset_ms, press.clock->round_trip_ms);
        if (press.capped) how += "; its time lay before the window, so placed at the window's start";
        return how;
    }
    if (press.from_phone) return "phone clock not read yet: placed at its arrival";
    return "read from its unit";
}

}  // namespace

std::optional<Clock::duration> judging_window_length(
    std::span<const std::optional<std::chrono::microseconds>> round_trips) {
    std::optional<Clock::duration> longest;
    for (const auto& round_trip : round_trips) {
        if (!judged_by_own_clock(round_trip)) continue;
        const Clock::duration trip = *round_trip;
        longest = std::max(longest.value_or(trip), trip);
    }
    if (!longest) return std::nullopt;
    // A full round trip for a one-way delay: room for a tap delayed more
    // than its way back.
    return std::clamp<Clock::duration>(*longest, JUDGING_WINDOW_MIN, JUDGING_WINDOW_MAX);
}

bool judged_by_own_clock(std::optional<std::chrono::microseconds> recent_round_trip) {
    return recent_round_trip && *recent_round_trip <= SLOW_PHONE_ROUND_TRIP;
}

void place_in_window(PendingPress& press, Clock::duration window) {
    const Clock::time_point earliest = press.arrived - window;
    if (press.pressed < earliest) {
        press.pressed = earliest;
        press.capped = true;
    }
    press.pressed = std::min(press.pressed, press.arrived);
}

void JudgingWindow::open(Clock::time_point from, Clock::duration length) {
    closes_ = from + length;
    length_ = length;
}

Judgement JudgingWindow::close() {
    closes_.reset();
    Judgement judgement{0, length_, std::exchange(pending_, {})};
    std::stable_sort(judgement.presses.begin(), judgement.presses.end(),
                     [](const PendingPress& a, const PendingPress& b) {
                         if (a.pressed != b.pressed) return a.pressed < b.pressed;
                         return a.player < b.player;
                     });
    if (std::exchange(next_tossup_judged_, false)) ++tossup_;
    judgement.tossup = tossup_;
    return judgement;
}

std::string judgement_entry(const Judgement& judgement) {
    const Clock::time_point first = judgement.presses.front().pressed;
    std::string entry = fmt::format("Tossup {}, a {:.0f} ms window, in the order made:\n", judgement.tossup,
                                    std::chrono::duration<double, std::milli>(judgement.window).count());
    for (const PendingPress& press : judgement.presses) {
        entry += fmt::format("  player {} {}: made at +{:.1f} ms, arrived at +{:.1f} ms ({})\n", press.player,
                             press.withdraw ? "withdrew" : "pressed", ms_between(first, press.pressed),
                             ms_between(first, press.arrived), placed_by(press));
    }
    return entry;
}

}  // namespace tallix
