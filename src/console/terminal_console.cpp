#include "console/terminal_console.hpp"

#include <fmt/format.h>

#include "console/key_reader.hpp"
#include "console/raw_terminal.hpp"
#include "game/detached_thread.hpp"

namespace tallix {

std::vector<std::string> banner_lines(Mode mode) {
    return {
        "",
        "=== TALLIX — quizbowl buzzer ===",
        "Buzzer to ring in. Moderator: SPACE/ENTER = reset/next, M = mode, A = announce, Q = quit.",
        "M cycles modes: Lockout -> Queue -> Check. A toggles spoken player number.",
        "Queue mode: lamps pulse N blinks = position N; a colored button withdraws you.",
        "Check mode: each press speaks its player number aloud (no lockout).",
        "Controllers (Buzz sets and arcade encoders) are detected automatically.",
        "",
        fmt::format("Mode: {}", mode_label(mode)),
        "READY — waiting for a buzz...",
    };
}

std::chrono::milliseconds console_wait(const Game& game) {
    return game.lamps_blink() ? CONSOLE_TICK : CONSOLE_IDLE_WAIT;
}

void run_console_loop(Game& game, Receiver<AppEvent>& receiver) {
    for (;;) {
        Received<AppEvent> received = receiver.recv_timeout(console_wait(game));
        if (received.value) {
            if (is_quit(*received.value)) return;
            game.handle(std::move(*received.value));
        } else if (received.disconnected) {
            return;
        }
        game.tick_leds();
    }
}

void run_cli(Game game, Sender<AppEvent> sender, Receiver<AppEvent> receiver, StatusSink& out) {
    const int terminal = moderator_terminal();
    RawGuard raw(terminal, enter_raw_mode(terminal));
    spawn_detached(run_key_reader, terminal, sender);

    for (const std::string& line : banner_lines(game.mode())) out.line(line);
    run_console_loop(game, receiver);
    game.shutdown();
}

}  // namespace tallix
