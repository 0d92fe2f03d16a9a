#include "console/window/view/view_model.hpp"

#include <fmt/format.h>

#include "game/lamp_pattern.hpp"

namespace tallix {

namespace {

BannerView player_banner(const Game& game, const Seat& seat, std::string subtitle) {
    const std::uint64_t player = game.player_number(seat);
    BannerView view{fmt::format("PLAYER {}", player), player_color(player), std::move(subtitle), std::nullopt};
    const Side side = game.side_of(seat);
    if (side.team) view.team = TeamTag{*game.team_of(seat), team_color(*side.team)};
    return view;
}

}  // namespace

BannerView banner_view(const Game& game) {
    switch (game.mode()) {
        case Mode::Lockout:
            if (game.winner()) return player_banner(game, *game.winner(), "others locked out");
            return {"READY", READY_COLOR, "waiting for a buzz"};
        case Mode::Queue: {
            const auto& queue = game.queue();
            if (queue.empty()) return {"READY", READY_COLOR, "queue empty"};
            return player_banner(game, queue.front(), fmt::format("{} waiting", queue.size() - 1));
        }
        case Mode::Check:
            if (game.last_check()) return player_banner(game, *game.last_check(), "buzzer check");
            return {"CHECK", READY_COLOR, "press each buzzer to hear its number"};
    }
    return {};
}

std::vector<WaitingRow> waiting_rows(const Game& game, std::uint64_t t_ms) {
    std::vector<WaitingRow> rows;
    if (game.mode() != Mode::Queue) return rows;
    const auto& queue = game.queue();
    // Entry 0 is in the banner; the rows start at place 1.
    for (std::size_t place = 1; place < queue.size(); ++place) {
        const std::uint64_t player = game.player_number(queue[place]);
        rows.push_back({fmt::format("{}.  Player {}", place, player), player_color(player),
                        blink_lit(place, t_ms)});
    }
    return rows;
}

std::string_view reset_button_label(Mode mode) {
    switch (mode) {
        case Mode::Lockout: return "Reset  (Space)";
        case Mode::Queue: return "Next  (Space)";
        case Mode::Check: return "Clear  (Space)";
    }
    return "";
}

std::string_view mode_button_label(Mode mode) {
    switch (mode) {
        case Mode::Lockout: return "Mode: Lockout  (M)";
        case Mode::Queue: return "Mode: Queue  (M)";
        case Mode::Check: return "Mode: Check  (M)";
    }
    return "";
}

std::string_view wrong_button_label(Mode mode) {
    return mode == Mode::Check ? "" : "Wrong answer  (X)";
}

std::vector<TeamTag> outs_view(const Game& game) {
    std::vector<TeamTag> tags;
    for (const Side& side : game.outs()) {
        if (side.team) tags.push_back({team_name(game.team_setup(), *side.team), team_color(*side.team)});
    }
    for (const Side& side : game.outs()) {
        if (!side.team) tags.push_back({fmt::format("Player {}", side.player), player_color(side.player)});
    }
    for (const std::uint64_t player : game.sitting_out()) {
        if (!game.outs().contains(Side{std::nullopt, player})) {
            tags.push_back({fmt::format("Player {}", player), player_color(player)});
        }
    }
    return tags;
}

std::optional<CountdownView> countdown_view(const Game& game) {
    const RuleTimer& timer = game.timer();
    const auto running = timer.running();
    if (!running) return std::nullopt;
    const std::chrono::milliseconds left = timer.left(game.now());
    const auto tenths = std::chrono::ceil<std::chrono::duration<long, std::deci>>(left).count();
    const auto total_tenths = std::chrono::duration_cast<std::chrono::duration<long, std::deci>>(timer.duration()).count();
    return CountdownView{std::string(timer_label(*running)),
                         fmt::format("{}", std::chrono::ceil<std::chrono::seconds>(left).count()),
                         total_tenths > 0 ? static_cast<float>(tenths) / static_cast<float>(total_tenths) : 0.0f};
}

std::string answer_timer_hint(const Game& game) {
    const TimerSettings& timers = game.settings().timers;
    const seconds answer = timers.answer > seconds(0) ? timers.answer : rule_set(timers.rules).times.answer;
    return fmt::format("{} seconds to begin answering once recognised ({} rules)", answer.count(),
                       rule_set(timers.rules).label);
}

std::vector<TimerButton> timer_buttons(const Game& game) {
    if (game.mode() == Mode::Check) return {};
    std::vector<TimerButton> buttons{{"Buzz timer  (T)", TimerKind::Buzz}, {"Bonus timer  (B)", TimerKind::Bonus}};
    if (times_of(game.settings().timers).computation > std::chrono::seconds(0)) {
        buttons.push_back({"Computation tossup  (L)", TimerKind::Computation});
    }
    return buttons;
}

std::string controllers_line(const Game& game) {
    std::size_t buzz_sets = 0;
    std::size_t arcade_encoders = 0;
    std::size_t phones = 0;
    for (const BuzzUnit& unit : game.units()) {
        if (!unit.connected) continue;
        if (unit.kind == UnitKind::BuzzSet) ++buzz_sets;
        if (unit.kind == UnitKind::ArcadeEncoder) ++arcade_encoders;
        if (unit.kind == UnitKind::Phone) ++phones;
    }
    if (buzz_sets + arcade_encoders + phones == 0) return "No controllers detected — plug in a receiver or encoder.";

    std::vector<std::string> parts;
    if (buzz_sets > 0) parts.push_back(fmt::format("{} Buzz", buzz_sets));
    if (arcade_encoders > 0) parts.push_back(fmt::format("{} arcade", arcade_encoders));
    if (phones > 0) parts.push_back(fmt::format("{} phone{}", phones, phones == 1 ? "" : "s"));
    return fmt::format("{} connected — players 1-{}", fmt::join(parts, " + "), game.highest_player());
}

std::string_view speech_line(const Game& game) {
    return game.speech_unavailable() ? "Speech unavailable" : "";
}

std::string refused_units_line(const Game& game) {
    const std::size_t refused = game.refused().size();
    if (refused == 0) return {};
    return fmt::format("{} unit{} found but not accessible — {}", refused, refused == 1 ? "" : "s",
                       game.help_texts().refused_unit_pointer);
}

}  // namespace tallix
