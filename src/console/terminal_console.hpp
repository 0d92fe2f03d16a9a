#pragma once
// The terminal console: the moderator runs the game with single key presses
// in the terminal the program was started from.

#include <string>
#include <vector>

#include "game/game.hpp"

namespace tallix {

inline constexpr auto CONSOLE_TICK = std::chrono::milliseconds(40);
// With no lamp blinking nothing changes between events, so the loop just
// waits for the next one: waking 25 times a second for nothing cost an idle
// console about 0.13 % of a core on the development machines.
inline constexpr auto CONSOLE_IDLE_WAIT = std::chrono::hours(1);

// How long the loop waits for an event before it ticks the lamps.
std::chrono::milliseconds console_wait(const Game& game);

// The help banner printed when the console starts.
std::vector<std::string> banner_lines(Mode mode);

// Applies events until Quit (or until every sending end is gone), ticking the
// lamps after every event and every 40 ms while one blinks.
void run_console_loop(Game& game, Receiver<AppEvent>& receiver);

// Raw mode, key reader, banner, loop, shutdown; returns once the moderator
// quit and the terminal is restored.
void run_cli(Game game, Sender<AppEvent> sender, Receiver<AppEvent> receiver, StatusSink& out);

}  // namespace tallix
