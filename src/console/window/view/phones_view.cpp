#include "console/window/view/phones_view.hpp"

#include <fmt/format.h>

namespace tallix {

PhonesView phones_view(const Game& game) {
    PhonesView view{game.phones_on(), game.join_url(), game.join_code(), {}};
    for (const PhoneSeat& seat : game.phone_seats()) {
        const BuzzUnit& unit = game.units()[seat.slot];
        view.phones.push_back({
            seat.slot,
            fmt::format("Player {}", unit.player_base + 1),
            seat.name,
            game.team_of({seat.slot, 0}).value_or(""),
            seat.round_trip ? fmt::format("{} ms", (seat.round_trip->count() + 500) / 1000) : "—",
            fmt::format("{}", seat.refused),
            fmt::format("{}", seat.at_window_start),
            seat.recent_round_trip && !judged_by_own_clock(seat.recent_round_trip) ? "slow" : "",
            unit.connected,
        });
    }
    return view;
}

}  // namespace tallix
