#include <fmt/format.h>

#include <algorithm>
#include <cfloat>
#include <string>

#include "console/window/look/imgui_color.hpp"
#include "console/window/panels/panels.hpp"

namespace tallix {

void score_board(const std::optional<ScoreView>& view, const WindowLook& look) {
    if (!view) return;
    // Each side's name over its points, side by side, in its colour.
    const std::size_t count = view->scores.size();
    if (count == 0) return;
    const float width = ImGui::GetContentRegionAvail().x / static_cast<float>(count <= 4 ? count : 4);
    for (std::size_t at = 0; at < count; ++at) {
        const ScoreTag& tag = view->scores[at];
        if (at % 4 != 0) ImGui::SameLine(0.0f, 0.0f);
        ImGui::BeginGroup();
        ImGui::PushStyleColor(ImGuiCol_Text, to_im_color(tag.colour));
        ImGui::PushFont(look.fonts.title);
        const std::string points = fmt::format("{}", tag.points);
        const float points_width = ImGui::CalcTextSize(points.c_str()).x;
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (width - points_width) * 0.5f));
        ImGui::TextUnformatted(points.c_str());
        ImGui::PopFont();
        ImGui::PushFont(look.fonts.small);
        const float name_width = std::min(width, ImGui::CalcTextSize(tag.name.c_str()).x);
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (width - name_width) * 0.5f));
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
        ImGui::TextUnformatted(tag.name.c_str());
        ImGui::PopTextWrapPos();
        ImGui::PopFont();
        ImGui::PopStyleColor();
        ImGui::Dummy(ImVec2(width, 0.0f));
        ImGui::EndGroup();
    }
    ImGui::PushFont(look.fonts.small);
    ImGui::TextDisabled("%s", view->when.c_str());
    ImGui::PopFont();
}

void late_presses_line(const std::string& line, const WindowLook& look) {
    if (line.empty()) return;
    ImGui::PushFont(look.fonts.small);
    ImGui::TextWrapped("%s", line.c_str());
    ImGui::PopFont();
}

MatchActions match_controls(const MatchControlsView& view) {
    MatchActions actions;
    const auto rule = [&](const char* label, RulingKey key, int parts = 0, float width = 0.0f) {
        if (ImGui::Button(label, ImVec2(width, 0.0f))) actions = {key, parts};
    };
    const float gap = ImGui::GetStyle().ItemSpacing.x;
    const float full = ImGui::GetContentRegionAvail().x;
    if (!view.open) {
        rule("New match  (N)###match-new", RulingKey::NewMatch, 0, -FLT_MIN);
        if (!view.unfinished.empty()) {
            const std::string label = fmt::format("Open {}  (O)###match-open", view.unfinished);
            rule(label.c_str(), RulingKey::OpenMatch, 0, -FLT_MIN);
        }
        return actions;
    }
    if (view.can_rule_buzz) {
        const float third = (full - 2.0f * gap) / 3.0f;
        rule("Correct  (C)###rule-correct", RulingKey::Correct, 0, view.powers ? third : (full - gap) * 0.5f);
        if (view.powers) {
            ImGui::SameLine();
            rule("Power  (W)###rule-power", RulingKey::Power, 0, third);
        }
    }
    if (view.bonus_keys) {
        ImGui::TextUnformatted("Bonus parts:");
        for (int parts = 0; parts <= *view.bonus_keys; ++parts) {
            ImGui::SameLine();
            const std::string label = fmt::format("{}###parts{}", parts, parts);
            rule(label.c_str(), RulingKey::BonusParts, parts);
        }
    }
    if (view.can_turn_interruption) {
        rule("Interruption or not  (I)###rule-interruption", RulingKey::Interruption, 0, -FLT_MIN);
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("Turns the last wrong answer's interruption (and its penalty) the other way.");
    }
    const float half = (full - gap) * 0.5f;
    ImGui::BeginDisabled(!view.can_undo);
    rule("Undo  (U)###rule-undo", RulingKey::Undo, 0, half);
    ImGui::EndDisabled();
    ImGui::SameLine();
    rule("End match  (E)###match-end", RulingKey::EndMatch, 0, half);
    return actions;
}

}  // namespace tallix
