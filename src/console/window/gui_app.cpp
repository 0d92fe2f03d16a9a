#include "console/window/gui_app.hpp"

#include "console/event_loops.hpp"
#include "console/window/frame/keyboard_shortcuts.hpp"

namespace tallix {

GuiApp::GuiApp(Game game, Receiver<AppEvent> receiver, WindowCommands& commands, const WindowLook& look)
    : receiver_(std::move(receiver)), game_(std::move(game)), commands_(commands), look_(look) {}

void GuiApp::update(std::span<const SDL_Keycode> key_presses) {
    if (drain_frame_events(game_, receiver_)) commands_.close();

    // Keys typed into a text field (a team's name) are the field's alone.
    if (!ImGui::GetIO().WantTextInput) {
        const FrameShortcuts shortcuts = shortcuts_in_frame(key_presses);
        if (shortcuts.reset) game_.on_reset();
        if (shortcuts.wrong_answer) game_.on_wrong_answer();
        if (shortcuts.cycle_mode) game_.on_toggle();
        if (shortcuts.cycle_teams) game_.on_cycle_layout();
        if (shortcuts.timer) game_.on_start_timer(*shortcuts.timer);
        if (shortcuts.forget_phones) game_.forget_departed_phones();
        for (const auto& [key, parts] : shortcuts.rulings) game_.on_ruling(key, parts);
        if (shortcuts.toggle_phones) {
            game_.on_toggle_phones();
            // The address and its QR code are what the moderator wants next.
            if (game_.phones_on()) show_phones_ = true;
        }
    }

    const MenuClicks menu = draw_menu_bar();
    if (menu.teams) show_teams_ = !show_teams_;
    if (menu.phones) show_phones_ = !show_phones_;
    if (menu.about) show_about_ = !show_about_;
    if (show_teams_) {
        const TeamsEdit edit = draw_teams_window(teams_view(game_), look_, show_teams_);
        if (edit.player_name) game_.set_player_name(edit.player_name->first, edit.player_name->second);
        if (!edit.empty()) game_.set_team_setup(edited(game_.team_setup(), edit));
    }
    if (show_phones_) {
        const PhonesEdit edit = draw_phones_window(phones_view(game_), look_, show_phones_);
        if (edit.toggle) game_.on_toggle_phones();
        if (edit.new_code) game_.on_new_phone_code();
        if (edit.remove) game_.remove_phone(*edit.remove);
        if (edit.forget) game_.forget_departed_phones();
    }
    if (show_about_) show_about_ = draw_about_window(look_, commands_);
    apply(draw_central_panel(central_view(), look_));
}

std::chrono::milliseconds GuiApp::longest_wait() const {
    return console_wait(game_);
}

void GuiApp::on_exit() {
    game_.shutdown();
}

CentralPanelView GuiApp::central_view() const {
    return {
        .banner = banner_view(game_),
        .late_presses = late_presses_view(game_),
        .score = score_view(game_),
        .match = match_controls_view(game_),
        .countdown = countdown_view(game_),
        .outs = outs_view(game_),
        .waiting = waiting_rows(game_, game_.blink_ms()),
        .reset_label = reset_button_label(game_.mode()),
        .wrong_label = wrong_button_label(game_.mode()),
        .mode_label = mode_button_label(game_.mode()),
        .timer_buttons = timer_buttons(game_),
        .announce = game_.announce(),
        .speech = speech_line(game_),
        .answer_timer = times_of(game_.settings().timers).answer > std::chrono::seconds(0),
        .answer_timer_hint = answer_timer_hint(game_),
        .stay_on_top = stay_on_top(),
        .controllers = controllers_line(game_),
        .refused = refused_units_line(game_),
        .settings_notices = game_.settings_notices(),
    };
}

void GuiApp::apply(const CentralPanelActions& actions) {
    if (actions.match.key) game_.on_ruling(*actions.match.key, actions.match.parts);
    if (actions.reset) game_.on_reset();
    if (actions.wrong_answer) game_.on_wrong_answer();
    if (actions.cycle_mode) game_.on_toggle();
    if (actions.timer) game_.on_start_timer(*actions.timer);
    // Set directly: unlike the announce key of the terminal, the box prints nothing.
    if (actions.announce) game_.set_announce(*actions.announce);
    if (actions.answer_timer) game_.set_answer_timer(*actions.answer_timer);
    if (actions.stay_on_top) {
        game_.set_stay_on_top(*actions.stay_on_top);
        commands_.set_always_on_top(stay_on_top());
    }
}

}  // namespace tallix
