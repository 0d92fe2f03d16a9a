#pragma once
// The window's panels, drawn with Dear ImGui from plain values. They decide
// nothing about the game: each returns what the moderator did with its
// controls, and the application applies that.

#include <imgui.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/window/look/window_fonts.hpp"
#include "console/window/platform/window_commands.hpp"
#include "console/window/view/match_view.hpp"
#include "console/window/view/phones_view.hpp"
#include "console/window/view/teams_view.hpp"
#include "console/window/view/view_model.hpp"

namespace tallix {

// What the moderator clicked among the match's buttons in a frame.
struct MatchActions {
    std::optional<RulingKey> key;
    int parts = 0;  // with BonusParts
};
// The match's buttons: New and Open while none is open; then the rulings
// that mean something now, Undo and End.
MatchActions match_controls(const MatchControlsView& view);

// What the panel below the menu bar shows, top to bottom.
struct CentralPanelView {
    BannerView banner;
    std::string late_presses;                // under the banner: who else pressed, by how much
    std::optional<ScoreView> score;          // while a match is open
    MatchControlsView match;
    std::optional<CountdownView> countdown;  // while a timer runs
    std::vector<TeamTag> outs;        // out for this tossup
    std::vector<WaitingRow> waiting;  // empty outside Queue mode
    std::string_view reset_label;
    std::string_view wrong_label;  // empty: no wrong-answer button
    std::string_view mode_label;
    std::vector<TimerButton> timer_buttons;  // in one row
    bool announce = false;
    std::string_view speech;  // empty while speech works
    bool answer_timer = false;
    std::string answer_timer_hint;  // the rules' time to begin answering
    bool stay_on_top = false;
    std::string controllers;
    std::string refused;  // empty while no unit is refused
    std::vector<std::string> settings_notices;  // problems in the settings file
};

// What the moderator did with the central panel's controls in one frame.
struct CentralPanelActions {
    bool reset = false;
    bool wrong_answer = false;
    bool cycle_mode = false;
    std::optional<TimerKind> timer;  // a timer button was clicked
    std::optional<bool> announce;  // the check box's new value, when it was clicked
    std::optional<bool> answer_timer;
    std::optional<bool> stay_on_top;
    MatchActions match;
};

struct MenuClicks {
    bool teams = false;
    bool phones = false;
    bool about = false;
};

// The menu bar with its "Teams", "Phones" and "About" buttons.
MenuClicks draw_menu_bar();

// The floating "Teams" window; `open` turns false once its close control was
// used. Returns what the moderator changed in it this frame.
TeamsEdit draw_teams_window(const TeamsView& view, const WindowLook& look, bool& open);

// What the moderator did on the Phones page in a frame.
struct PhonesEdit {
    bool toggle = false;
    bool new_code = false;
    std::optional<std::size_t> remove;  // a phone's slot
    bool forget = false;                 // the phones that have left give up their seats
};

// The "Phones" page; `open` turns false once its close control was used.
PhonesEdit draw_phones_window(const PhonesView& view, const WindowLook& look, bool& open);

// The floating "About Tallix" window; false once its close control was used.
// Its link opens the update site through `commands`.
bool draw_about_window(const WindowLook& look, WindowCommands& commands);

// The running score, large, each side in its colour; nothing without a match.
void score_board(const std::optional<ScoreView>& view, const WindowLook& look);
// The presses that lost to the buzz by moments, small, under the banner.
void late_presses_line(const std::string& line, const WindowLook& look);


// The status banner, the full width of the current window.
void banner(const BannerView& view, const WindowLook& look);

// Everything below the menu bar.
CentralPanelActions draw_central_panel(const CentralPanelView& view, const WindowLook& look);

// Extra space between two items, on top of the layout's usual item gap.
inline void vertical_space(float points, float scale) {
    ImGui::Dummy(ImVec2(0.0f, points * scale - ImGui::GetStyle().ItemSpacing.y));
}

}  // namespace tallix
