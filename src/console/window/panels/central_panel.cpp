#include <cfloat>
#include <string>

#include "console/window/look/imgui_color.hpp"
#include "console/window/panels/panels.hpp"

namespace tallix {

namespace {

constexpr float SPACE_AFTER_BANNER = 6.0f;
constexpr float SPACE_AFTER_WAITING_LIST = 6.0f;
constexpr float SPACE_BEFORE_CHECK_BOXES = 4.0f;
constexpr float RESET_BUTTON_HEIGHT = 36.0f;

// The central panel fills the window below the menu bar, like a page
// rather than a floating window.
constexpr ImGuiWindowFlags CENTRAL_PANEL_FLAGS = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                                 ImGuiWindowFlags_NoSavedSettings |
                                                 ImGuiWindowFlags_NoBringToFrontOnFocus;

void waiting_list(const std::vector<WaitingRow>& rows, const WindowLook& look) {
    if (rows.empty()) return;
    const ImU32 dimmed = ImGui::GetColorU32(ImGuiCol_TextDisabled);
    for (const WaitingRow& row : rows) {
        ImGui::PushFont(row.lit ? look.fonts.row_strong : look.fonts.row);
        ImGui::PushStyleColor(ImGuiCol_Text, row.lit ? to_im_color(row.colour) : dimmed);
        ImGui::TextUnformatted(row.label.c_str());
        ImGui::PopStyleColor();
        ImGui::PopFont();
    }
    vertical_space(SPACE_AFTER_WAITING_LIST, look.scale);
}

// "Out: Team 1, Player 7", each in its colour.
void outs_line(const std::vector<TeamTag>& outs, const WindowLook& look) {
    if (outs.empty()) return;
    ImGui::TextDisabled("Out:");
    for (std::size_t at = 0; at < outs.size(); ++at) {
        ImGui::SameLine(0.0f, at == 0 ? -1.0f : 0.0f);
        ImGui::PushStyleColor(ImGuiCol_Text, to_im_color(outs[at].colour));
        const std::string text = outs[at].name + (at + 1 < outs.size() ? "," : "");
        ImGui::TextUnformatted(text.c_str());
        ImGui::PopStyleColor();
    }
    vertical_space(SPACE_AFTER_WAITING_LIST, look.scale);
}

// The running timer: its whole seconds large, a bar of the time left, and
// which timer it is.
void countdown(const std::optional<CountdownView>& view, const WindowLook& look) {
    if (!view) return;
    ImGui::PushFont(look.fonts.title);
    const float width = ImGui::CalcTextSize(view->seconds.c_str()).x;
    ImGui::SetCursorPosX((ImGui::GetWindowContentRegionMax().x + ImGui::GetWindowContentRegionMin().x - width) * 0.5f);
    ImGui::TextUnformatted(view->seconds.c_str());
    ImGui::PopFont();
    ImGui::ProgressBar(view->left, ImVec2(-FLT_MIN, 4.0f * look.scale), "");
    ImGui::PushFont(look.fonts.subtitle);
    ImGui::TextDisabled("%s", view->label.c_str());
    ImGui::PopFont();
    vertical_space(SPACE_AFTER_WAITING_LIST, look.scale);
}

void controls(const CentralPanelView& view, const WindowLook& look, CentralPanelActions& actions) {
    // "###" keeps each button's identity while its label follows the mode, so
    // a click that straddles a mode change still lands.
    ImGui::PushFont(look.fonts.row);
    const std::string reset_label = std::string(view.reset_label) + "###reset";
    actions.reset = ImGui::Button(reset_label.c_str(), ImVec2(-FLT_MIN, RESET_BUTTON_HEIGHT * look.scale));
    ImGui::PopFont();

    if (!view.wrong_label.empty()) {
        const std::string wrong_label = std::string(view.wrong_label) + "###wrong";
        actions.wrong_answer = ImGui::Button(wrong_label.c_str(), ImVec2(-FLT_MIN, 0.0f));
    }

    const std::string mode_label = std::string(view.mode_label) + "###mode";
    actions.cycle_mode = ImGui::Button(mode_label.c_str(), ImVec2(-FLT_MIN, 0.0f));

    // The timer buttons two to a row, each half of it; a third has a row
    // of its own.
    const float gap = ImGui::GetStyle().ItemSpacing.x;
    const float half = (ImGui::GetContentRegionAvail().x - gap) * 0.5f;
    for (std::size_t at = 0; at < view.timer_buttons.size(); ++at) {
        const TimerButton& button = view.timer_buttons[at];
        if (at % 2 == 1) ImGui::SameLine();
        const bool alone = at % 2 == 0 && at + 1 == view.timer_buttons.size() && at > 0;
        const std::string label = button.label + "###timer" + std::to_string(static_cast<int>(button.kind));
        if (ImGui::Button(label.c_str(), ImVec2(alone ? -FLT_MIN : half, 0.0f))) actions.timer = button.kind;
    }
}

std::optional<bool> check_box(const char* label, bool ticked) {
    if (!ImGui::Checkbox(label, &ticked)) return std::nullopt;
    return ticked;
}

// Small and dimmed, under the separator.
void status_line(const std::string& text, const WindowLook& look) {
    ImGui::PushFont(look.fonts.small);
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetColorU32(ImGuiCol_TextDisabled));
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopStyleColor();
    ImGui::PopFont();
}

// What is wrong in the settings file: wrapped, since it names a path, in the
// body face, which has every character a path may hold.
void settings_notices(const std::vector<std::string>& notices) {
    for (const std::string& notice : notices) {
        ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetColorU32(ImGuiCol_TextDisabled));
        ImGui::TextWrapped("%s", notice.c_str());
        ImGui::PopStyleColor();
    }
}

}  // namespace

CentralPanelActions draw_central_panel(const CentralPanelView& view, const WindowLook& look) {
    const ImGuiViewport& viewport = *ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport.WorkPos);
    ImGui::SetNextWindowSize(viewport.WorkSize);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::Begin("##central", nullptr, CENTRAL_PANEL_FLAGS);
    ImGui::PopStyleVar(2);

    CentralPanelActions actions;
    banner(view.banner, look);
    late_presses_line(view.late_presses, look);
    vertical_space(SPACE_AFTER_BANNER, look.scale);
    score_board(view.score, look);
    countdown(view.countdown, look);
    outs_line(view.outs, look);
    waiting_list(view.waiting, look);
    controls(view, look, actions);
    actions.match = match_controls(view.match);
    vertical_space(SPACE_BEFORE_CHECK_BOXES, look.scale);
    actions.announce = check_box("Announce player number", view.announce);
    if (!view.speech.empty()) status_line(std::string(view.speech), look);
    actions.answer_timer = check_box("Answer timer", view.answer_timer);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", view.answer_timer_hint.c_str());
    actions.stay_on_top = check_box("Stay on top", view.stay_on_top);

    ImGui::Separator();
    status_line(view.controllers, look);
    if (!view.refused.empty()) status_line(view.refused, look);
    settings_notices(view.settings_notices);
    ImGui::End();
    return actions;
}

}  // namespace tallix
