#include "self_test.hpp"

#include <fmt/format.h>

#include <thread>

#include "process/standard_streams.hpp"

namespace tallix {

namespace {

constexpr auto SCAN_DURATION = std::chrono::seconds(3);
constexpr auto LAMP_STEP = std::chrono::milliseconds(120);
constexpr auto CHIME_SPACING = std::chrono::milliseconds(900);
constexpr auto CLOSING_PAUSE = std::chrono::milliseconds(400);

// The self-test's own lines end in a line feed (CR LF on Windows, as its
// output does): no raw terminal here.
void print(const std::string& text) {
    write_standard_output(text);
}

void collect_units(Game& game, Receiver<AppEvent>& receiver) {
    const auto deadline = std::chrono::steady_clock::now() + SCAN_DURATION;
    for (;;) {
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= decltype(left)::zero()) return;
        Received<AppEvent> received = receiver.recv_timeout(left);
        if (!received.value) return;
        // Presses and detachments during the scan are not judged.
        AppEvent& event = *received.value;
        if (auto* attached = std::get_if<event::Attached>(&event)) {
            game.on_found(std::move(attached->device), std::move(attached->path), attached->kind);
        } else if (std::holds_alternative<event::Refused>(event) || std::holds_alternative<event::RefusedGone>(event)) {
            game.handle(std::move(event));
        }
    }
}

void sweep_lamps(Game& game, std::size_t units) {
    for (std::size_t position = 0; position < 4; ++position) {
        LampState lamps = ALL_DARK;
        lamps[position] = true;
        for (std::size_t slot = 0; slot < units; ++slot) game.send_lamps(slot, lamps);
        std::this_thread::sleep_for(LAMP_STEP);
    }
    for (std::size_t slot = 0; slot < units; ++slot) game.send_lamps(slot, ALL_DARK);
}

}  // namespace

int run_self_test(Game& game, Receiver<AppEvent>& receiver) {
    print("Self-test: scanning for Buzz units (3s)...\n");
    collect_units(game, receiver);

    const std::size_t units = game.units().size();
    const auto& refused = game.refused();
    if (!refused.empty()) {
        print(fmt::format("Found {} Buzz! unit(s) that cannot be opened ({}). {}\n", refused.size(),
                          refused.front().reason, game.help_texts().refused_unit_fix));
    }
    if (units == 0) {
        // A unit that is plugged in but refused is not "not found".
        if (refused.empty()) print("No Buzz! controllers found. Plug in the USB receiver and try again.\n");
        return 1;
    }
    // The real range: an arcade encoder serves twelve players, not four.
    print(fmt::format("Found {} Buzz! unit(s) — players 1..{}.\n", units, game.highest_player()));

    sweep_lamps(game, units);
    for (std::size_t slot = 0; slot < units; ++slot) {
        if (slot < game.chimes().size()) game.play(game.chimes()[slot]);
        std::this_thread::sleep_for(CHIME_SPACING);
    }
    std::this_thread::sleep_for(CLOSING_PAUSE);
    print("Self-test complete: LEDs swept, chime(s) played.\n");
    return 0;
}

}  // namespace tallix
