#include <fmt/format.h>

#include <array>
#include <cfloat>
#include <cstring>
#include <string>

#include "console/window/look/imgui_color.hpp"
#include "console/window/panels/page.hpp"
#include "console/window/panels/panels.hpp"

namespace tallix {

namespace {

struct LayoutChoice {
    TeamLayout layout;
    const char* label;
    const char* explanation;
};

constexpr std::array<LayoutChoice, 4> LAYOUT_CHOICES{{
    {TeamLayout::Off, "Off", "Every player for themselves."},
    {TeamLayout::Units, "One team per unit", "Team 1 is the first unit found, Team 2 the second, ..."},
    {TeamLayout::Split, "Split units", "Two teams a unit: handsets 1-2 / 3-4, buttons 1-6 / 7-12."},
    {TeamLayout::Custom, "Custom", "Each player's team, chosen below."},
}};

// Room for the longest name in UTF-8 (four bytes a character) and its end.
constexpr std::size_t NAME_BUFFER = TEAM_NAME_LIMIT * 4 + 1;
constexpr float PLAYER_LABEL_WIDTH = 80.0f;


void layout_choices(const TeamsView& view, TeamsEdit& edit) {
    for (const LayoutChoice& choice : LAYOUT_CHOICES) {
        if (ImGui::RadioButton(choice.label, view.layout == choice.layout) && view.layout != choice.layout) {
            edit.layout = choice.layout;
        }
        if (view.layout == choice.layout) {
            ImGui::SameLine();
            ImGui::TextDisabled("(?)");
            if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", choice.explanation);
        }
    }
}

// The name field edits the game's name directly, so every keystroke counts:
// nothing is lost when the window closes mid-word.
void team_rows(const TeamsView& view, const WindowLook& look, TeamsEdit& edit) {
    for (std::size_t team = 0; team < view.teams.size(); ++team) {
        const TeamRow& row = view.teams[team];
        ImGui::PushID(static_cast<int>(team));
        ImGui::ColorButton("##colour", ImGui::ColorConvertU32ToFloat4(to_im_color(row.colour)),
                           ImGuiColorEditFlags_NoTooltip);
        ImGui::SameLine();
        std::array<char, NAME_BUFFER> name{};
        std::strncpy(name.data(), row.name.c_str(), name.size() - 1);
        ImGui::SetNextItemWidth(-FLT_MIN);
        if (ImGui::InputTextWithHint("##name", row.placeholder.c_str(), name.data(), name.size())) {
            edit.name = {team, std::string(name.data())};
        }
        ImGui::Indent(ImGui::GetFrameHeight() + ImGui::GetStyle().ItemInnerSpacing.x);
        ImGui::PushFont(look.fonts.small);
        ImGui::TextDisabled("%s", row.players.c_str());
        ImGui::PopFont();
        ImGui::Unindent(ImGui::GetFrameHeight() + ImGui::GetStyle().ItemInnerSpacing.x);
        ImGui::PopID();
    }
}

void custom_members(const TeamsView& view, const WindowLook& look, TeamsEdit& edit) {
    const std::size_t teams = view.teams.size();
    ImGui::TextUnformatted(fmt::format("Teams: {}", teams).c_str());
    ImGui::SameLine();
    if (ImGui::SmallButton(" - ") && teams > 1) edit.team_count = teams - 1;
    ImGui::SameLine();
    if (ImGui::SmallButton(" + ") && teams < MAX_TEAMS) edit.team_count = teams + 1;
    if (view.players.empty()) {
        ImGui::TextDisabled("No players yet: plug in a unit.");
        return;
    }
    for (const PlayerRow& row : view.players) {
        ImGui::PushID(static_cast<int>(row.player));
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(fmt::format("Player {}", row.player).c_str());
        ImGui::SameLine(PLAYER_LABEL_WIDTH * look.scale);
        ImGui::SetNextItemWidth(-FLT_MIN);
        const auto label = [&](std::size_t team) {
            return view.teams[team].name.empty() ? view.teams[team].placeholder : view.teams[team].name;
        };
        const std::string shown = row.team && *row.team < teams ? label(*row.team) : std::string("on their own");
        if (ImGui::BeginCombo("##team", shown.c_str())) {
            if (ImGui::Selectable("on their own", !row.team)) edit.member = PlayerRow{row.player, std::nullopt};
            for (std::size_t team = 0; team < teams; ++team) {
                ImGui::PushID(static_cast<int>(team));
                if (ImGui::Selectable(label(team).c_str(), row.team == team)) edit.member = PlayerRow{row.player, team};
                ImGui::PopID();
            }
            ImGui::EndCombo();
        }
        ImGui::PopID();
    }
}

// Each unit's player's name, as the match record and its files give them.
void player_names(const TeamsView& view, const WindowLook& look, TeamsEdit& edit) {
    if (view.names.empty()) return;
    ImGui::TextUnformatted("Players' names (for the match record)");
    for (const PlayerName& row : view.names) {
        ImGui::PushID(static_cast<int>(row.player));
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(fmt::format("Player {}", row.player).c_str());
        ImGui::SameLine(PLAYER_LABEL_WIDTH * look.scale);
        std::array<char, NAME_BUFFER> name{};
        std::strncpy(name.data(), row.name.c_str(), name.size() - 1);
        ImGui::SetNextItemWidth(-FLT_MIN);
        if (ImGui::InputTextWithHint("##player-name", fmt::format("Player {}", row.player).c_str(), name.data(),
                                     name.size())) {
            edit.player_name = {row.player, std::string(name.data())};
        }
        ImGui::PopID();
    }
}

}  // namespace

TeamsEdit draw_teams_window(const TeamsView& view, const WindowLook& look, bool& open) {
    TeamsEdit edit;
    if (!begin_page("Teams", open)) return edit;
    layout_choices(view, edit);
    if (view.layout != TeamLayout::Off) {
        ImGui::Separator();
        if (view.teams.empty()) ImGui::TextDisabled("No unit found yet.");
        team_rows(view, look, edit);
    }
    if (view.layout == TeamLayout::Custom) {
        ImGui::Separator();
        custom_members(view, look, edit);
    }
    ImGui::Separator();
    player_names(view, look, edit);
    ImGui::End();
    return edit;
}

}  // namespace tallix
