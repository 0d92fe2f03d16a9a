#include "console/event_loops.hpp"

namespace tallix {

bool apply_event(Game& game, AppEvent event) {
    if (is_quit(event)) return true;
    game.handle(std::move(event));
    return false;
}

std::chrono::milliseconds console_wait(const Game& game) {
    return game.lamps_blink() ? CONSOLE_TICK : CONSOLE_IDLE_WAIT;
}

void run_console_loop(Game& game, Receiver<AppEvent>& receiver) {
    for (;;) {
        Received<AppEvent> received = receiver.recv_timeout(console_wait(game));
        if (received.value) {
            if (apply_event(game, std::move(*received.value))) return;
        } else if (received.disconnected) {
            return;
        }
        game.tick_leds();
    }
}

bool drain_frame_events(Game& game, Receiver<AppEvent>& receiver) {
    bool quit = false;
    while (auto event = receiver.try_recv().value) quit |= apply_event(game, std::move(*event));
    game.tick_leds();
    return quit;
}

}  // namespace tallix
