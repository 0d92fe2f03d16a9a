/*
 * Estimates how far a page's clock is from ours out of timed exchanges. add keeps the latest KEPT
 * of them, and estimate picks the one with the smallest error bound at a given moment. add also
 * calls estimate, before storing a new exchange, to see whether the old ones still agree with it.
 */
#include "phones/clock_sync.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "game/judging_window.hpp"

namespace tallix {

namespace {

// The round trips `recent_round_trip_ms` looks at.
constexpr std::size_t RECENT = 20;

double round_trip(const ClockExchange& exchange) { return exchange.received_ms - exchange.sent_ms; }

}  // namespace

bool ClockSync::add(const ClockExchange& exchange) {
    if (!std::isfinite(exchange.sent_ms) || !std::isfinite(exchange.page_ms) ||
        !std::isfinite(exchange.received_ms) || round_trip(exchange) < 0.0) {
        return false;
    }
    const double midpoint = (exchange.sent_ms + exchange.received_ms) / 2.0;
    if (const auto known = estimate(exchange.received_ms)) {
        // The old estimate and the new exchange can each be off by their own bound, with a margin
        // on top. A larger disagreement means the old exchanges no longer describe the page's
        // clock, so they are dropped.
        const double allowed = known->bound_ms + round_trip(exchange) / 2.0 +
                               std::chrono::duration<double, std::milli>(JUDGING_WINDOW_MIN).count();
        if (std::abs(exchange.page_ms - midpoint - known->offset_ms) > allowed) exchanges_.clear();
    }
    exchanges_.push_back(exchange);
    if (exchanges_.size() > KEPT) exchanges_.pop_front();
    return true;
}

std::optional<ClockEstimate> ClockSync::estimate(double now_ms) const {
    const ClockExchange* best = nullptr;
    double best_bound = 0.0;
    for (const ClockExchange& exchange : exchanges_) {
        const double age_s = std::max(0.0, now_ms - exchange.received_ms) / 1000.0;
        // Drift makes the bound grow with age, so a fresh, slower exchange can beat an old, quick
        // one. Sent at 100, received at 140 and answered at 5020 gives an offset of 4900 and, when
        // fresh, a bound of 20.
        const double bound = round_trip(exchange) / 2.0 + age_s * DRIFT_PER_SECOND_MS;
        if (best == nullptr || bound < best_bound) {
            best = &exchange;
            best_bound = bound;
        }
    }
    if (best == nullptr) return std::nullopt;
    // The page answered somewhere between our two readings: halfway is the
    // guess whose error is smallest at worst.
    const double midpoint = (best->sent_ms + best->received_ms) / 2.0;
    return ClockEstimate{best->page_ms - midpoint, round_trip(*best), best_bound};
}

std::optional<double> ClockSync::recent_round_trip_ms() const {
    if (exchanges_.empty()) return std::nullopt;
    // With fewer exchanges than RECENT, all are used: for 5, the rank is (45 + 9) / 10 - 1 = 4,
    // the longest trip.
    const std::size_t count = std::min(RECENT, exchanges_.size());
    std::vector<double> trips;
    trips.reserve(count);
    for (auto it = exchanges_.end() - static_cast<std::ptrdiff_t>(count); it != exchanges_.end(); ++it) {
        trips.push_back(round_trip(*it));
    }
    std::sort(trips.begin(), trips.end());
    // The 90th percentile, by rank: the two longest of twenty left out.
    const std::size_t rank = (count * 9 + 9) / 10 - 1;
    return trips[rank];
}

}  // namespace tallix
