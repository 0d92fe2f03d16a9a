#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cstring>

#include "console/window/panels/page.hpp"
#include "console/window/panels/panels.hpp"

namespace tallix {

namespace {

// Scanners need a light border around the code, a few modules wide.
constexpr float QUIET_MODULES = 2.0f;

// Dark modules on white, square, as large as the page's width allows.
void qr_code(const QrMatrix& code) {
    if (code.size == 0) return;
    const float side = std::min(ImGui::GetContentRegionAvail().x, 260.0f * ImGui::GetIO().FontGlobalScale *
                                                                      (ImGui::GetFontSize() / 13.0f));
    const float module = std::floor(side / (static_cast<float>(code.size) + 2.0f * QUIET_MODULES));
    if (module < 1.0f) return;
    const float drawn = module * (static_cast<float>(code.size) + 2.0f * QUIET_MODULES);
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    ImDrawList& draw = *ImGui::GetWindowDrawList();
    draw.AddRectFilled(origin, ImVec2(origin.x + drawn, origin.y + drawn), IM_COL32_WHITE);
    for (std::size_t row = 0; row < code.size; ++row) {
        for (std::size_t column = 0; column < code.size; ++column) {
            if (!code.at(row, column)) continue;
            const ImVec2 top_left(origin.x + module * (QUIET_MODULES + static_cast<float>(column)),
                                  origin.y + module * (QUIET_MODULES + static_cast<float>(row)));
            draw.AddRectFilled(top_left, ImVec2(top_left.x + module, top_left.y + module), IM_COL32_BLACK);
        }
    }
    ImGui::Dummy(ImVec2(drawn, drawn));
}

void phone_list(const PhonesView& view, PhonesEdit& edit) {
    if (view.phones.empty()) {
        ImGui::TextDisabled("No phone has joined yet.");
        return;
    }
    constexpr ImGuiTableFlags flags = ImGuiTableFlags_SizingStretchProp | ImGuiTableFlags_RowBg;
    if (!ImGui::BeginTable("##phones", 5, flags)) return;
    ImGui::TableSetupColumn("Player");
    ImGui::TableSetupColumn("Round trip");
    ImGui::TableSetupColumn("Refused");
    ImGui::TableSetupColumn("At start");
    ImGui::TableSetupColumn("");
    ImGui::TableHeadersRow();
    for (const PhoneRow& row : view.phones) {
        ImGui::PushID(static_cast<int>(row.slot));
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        std::string who = row.name.empty() ? row.player : fmt::format("{} {}", row.player, row.name);
        if (!row.team.empty()) who += fmt::format(" ({})", row.team);
        if (row.connected) {
            ImGui::TextUnformatted(who.c_str());
        } else {
            ImGui::TextDisabled("%s (gone)", who.c_str());
        }
        if (ImGui::IsItemHovered()) {
            ImGui::SetTooltip("%s\nround trip %s\nmessages refused %s", row.team.empty() ? "no team" : row.team.c_str(),
                              row.round_trip.c_str(), row.refused.c_str());
        }
        ImGui::TableNextColumn();
        if (row.slow.empty()) {
            ImGui::TextDisabled("%s", row.round_trip.c_str());
        } else {
            // Marked: its taps count when they arrive.
            ImGui::Text("%s %s", row.round_trip.c_str(), row.slow.c_str());
            if (ImGui::IsItemHovered()) {
                ImGui::SetTooltip("Too slow for its own clock to count: its taps count when they arrive.");
            }
        }
        ImGui::TableNextColumn();
        ImGui::TextDisabled("%s", row.refused.c_str());
        ImGui::TableNextColumn();
        ImGui::TextDisabled("%s", row.at_window_start.c_str());
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("Taps claiming a time before the judging window: placed at its start.");
        ImGui::TableNextColumn();
        if (row.connected && ImGui::SmallButton("Remove")) edit.remove = row.slot;
        ImGui::PopID();
    }
    ImGui::EndTable();
    const bool any_gone = std::any_of(view.phones.begin(), view.phones.end(), [](const PhoneRow& row) { return !row.connected; });
    if (any_gone && ImGui::Button("Forget phones that have left  (F)")) edit.forget = true;
    if (any_gone && ImGui::IsItemHovered()) {
        ImGui::SetTooltip("Their seats are freed for new phones; their player numbers are not given again.");
    }
}

}  // namespace

PhonesEdit draw_phones_window(const PhonesView& view, const WindowLook& look, bool& open) {
    PhonesEdit edit;
    if (!begin_page("Phones", open)) return edit;
    bool on = view.on;
    if (ImGui::Checkbox("Phones on  (P)", &on)) edit.toggle = true;
    if (view.on) {
        ImGui::PushFont(look.fonts.small);
        ImGui::TextWrapped("%s", view.join_url.c_str());
        ImGui::PopFont();
        qr_code(view.join_code);
        if (ImGui::Button("New code")) edit.new_code = true;
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("Every phone must join again with the new code.");
        ImGui::Separator();
        phone_list(view, edit);
    } else {
        ImGui::TextWrapped("Players join from a phone's browser on this room's network: turn phones on for the "
                           "address and its QR code.");
    }
    ImGui::End();
    return edit;
}

}  // namespace tallix
