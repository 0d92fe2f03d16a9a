#include "console/terminal/terminal_console.hpp"

#include <fmt/format.h>

#include "console/event_loops.hpp"
#include "console/terminal/key_reader.hpp"
#include "console/terminal/moderator_terminal.hpp"
#include "plumbing/detached_thread.hpp"

namespace tallix {

std::vector<std::string> banner_lines(Mode mode) {
    return {
        "",
        "=== TALLIX — quizbowl buzzer ===",
        "Buzzer to ring in. Moderator: SPACE/ENTER = reset/next, M = mode, A = announce, Q = quit.",
        "M cycles modes: Lockout -> Queue -> Check. A toggles spoken player number.",
        "Queue mode: lamps pulse N blinks = position N; a colored button withdraws you.",
        "Check mode: each press speaks its player number aloud (no lockout).",
        "Teams: X = wrong answer (that team sits out this tossup), G = next team layout.",
        "Timers: T = time to buzz, B = bonus, L = computation tossup (where the rules have one).",
        "Phones: P = phones on/off (players join from a browser on this network), F = forget phones that left.",
        "Match: N = new, C = correct, W = power, 0-3 = bonus parts, I = interruption, U = undo, E = end.",
        "Controllers (Buzz sets and arcade encoders) are detected automatically.",
        "",
        fmt::format("Mode: {}", mode_label(mode)),
        "READY — waiting for a buzz...",
    };
}

void run_cli(Game game, Sender<AppEvent> sender, Receiver<AppEvent> receiver, StatusSink& out) {
    const std::shared_ptr<ModeratorTerminal> terminal = ModeratorTerminal::open();
    // A terminal that refuses raw mode is used as it is.
    if (terminal) (void)terminal->enter_raw_mode();
    RawGuard raw(terminal.get());
    spawn_detached(run_key_reader, terminal, sender);

    for (const std::string& line : banner_lines(game.mode())) out.line(line);
    if (const auto& unfinished = game.unfinished_match()) {
        out.line(fmt::format("An unfinished match: {} — O opens it.", unfinished->name));
    }
    run_console_loop(game, receiver);
    game.shutdown();
}

}  // namespace tallix
