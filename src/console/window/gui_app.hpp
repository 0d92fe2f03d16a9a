#pragma once
// The moderator's window: each frame takes the queued events, advances the
// lamps, applies the keys and draws the whole window again from the game.

#include <SDL_keycode.h>

#include <span>

#include "console/window/view_model.hpp"
#include "console/window/window_commands.hpp"
#include "console/window/window_look.hpp"
#include "game/app_event.hpp"
#include "game/channel.hpp"
#include "game/game.hpp"

namespace tallix {

class GuiApp {
public:
    GuiApp(Game game, Receiver<AppEvent> receiver, WindowCommands& commands, const WindowLook& look);

    // One frame, inside an ImGui frame: queued events, lamps, keys, drawing.
    void update(std::span<const SDL_Keycode> key_presses);
    // The window is closing: lamps off and "Goodbye!".
    void on_exit();
    // The status banner, the full width of the current window.
    void banner(const BannerView& view);

    // Declared before `game` so that the game goes first: events still queued
    // are dropped only after it.
    Receiver<AppEvent> receiver;
    Game game;
    bool stay_on_top = true;
    bool show_about = false;

private:
    void drain_events();
    void draw_menu_bar();
    void draw_central_panel(std::uint64_t blink_ms);
    void draw_waiting_rows(std::uint64_t blink_ms);
    void draw_controls();
    void draw_controllers_line();

    WindowCommands& commands_;
    WindowLook look_;
};

}  // namespace tallix
