#include "console/window/gui_app.hpp"

#include "console/event_loops.hpp"
#include "console/window/frame/keyboard_shortcuts.hpp"

namespace tallix {

GuiApp::GuiApp(Game game, Receiver<AppEvent> receiver, WindowCommands& commands, const WindowLook& look)
    : receiver_(std::move(receiver)), game_(std::move(game)), commands_(commands), look_(look) {}

void GuiApp::update(std::span<const SDL_Keycode> key_presses) {
    if (drain_frame_events(game_, receiver_)) commands_.close();

    const FrameShortcuts shortcuts = shortcuts_in_frame(key_presses);
    if (shortcuts.reset) game_.on_reset();
    if (shortcuts.cycle_mode) game_.on_toggle();

    if (draw_menu_bar()) show_about_ = !show_about_;
    if (show_about_) show_about_ = draw_about_window(look_, commands_);
    apply(draw_central_panel(central_view(), look_));
}

void GuiApp::on_exit() {
    game_.shutdown();
}

CentralPanelView GuiApp::central_view() const {
    return {
        .banner = banner_view(game_),
        .waiting = waiting_rows(game_, game_.blink_ms()),
        .reset_label = reset_button_label(game_.mode()),
        .mode_label = mode_button_label(game_.mode()),
        .announce = game_.announce(),
        .speech = speech_line(game_),
        .stay_on_top = stay_on_top_,
        .controllers = controllers_line(game_),
        .refused = refused_units_line(game_),
    };
}

void GuiApp::apply(const CentralPanelActions& actions) {
    if (actions.reset) game_.on_reset();
    if (actions.cycle_mode) game_.on_toggle();
    // Set directly: unlike the announce key of the terminal, the box prints nothing.
    if (actions.announce) game_.set_announce(*actions.announce);
    if (actions.stay_on_top) {
        stay_on_top_ = *actions.stay_on_top;
        commands_.set_always_on_top(stay_on_top_);
    }
}

}  // namespace tallix
