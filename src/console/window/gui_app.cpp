#include "console/window/gui_app.hpp"

#include <cfloat>

#include "console/window/about_window.hpp"
#include "console/window/imgui_color.hpp"
#include "console/window/keyboard_shortcuts.hpp"
#include "console/window/vertical_space.hpp"

namespace tallix {

namespace {

constexpr float BANNER_MARGIN = 12.0f;
constexpr float BANNER_RADIUS = 8.0f;
constexpr float SPACE_AFTER_BANNER = 6.0f;
constexpr float SPACE_AFTER_WAITING_LIST = 6.0f;
constexpr float SPACE_BEFORE_CHECK_BOXES = 4.0f;
constexpr float RESET_BUTTON_HEIGHT = 36.0f;

// The central panel fills the window below the menu bar, like a page
// rather than a floating window.
constexpr ImGuiWindowFlags CENTRAL_PANEL_FLAGS = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                                 ImGuiWindowFlags_NoSavedSettings |
                                                 ImGuiWindowFlags_NoBringToFrontOnFocus;

void centred_text(ImDrawList& draw_list, ImFont* font, float left, float width, float top, ImU32 colour,
                  const std::string& text) {
    const ImVec2 size = font->CalcTextSizeA(font->FontSize, FLT_MAX, 0.0f, text.c_str());
    draw_list.AddText(font, font->FontSize, ImVec2(left + (width - size.x) * 0.5f, top), colour, text.c_str());
}

}  // namespace

GuiApp::GuiApp(Game game_, Receiver<AppEvent> receiver_, WindowCommands& commands, const WindowLook& look)
    : receiver(std::move(receiver_)), game(std::move(game_)), commands_(commands), look_(look) {}

void GuiApp::update(std::span<const SDL_Keycode> key_presses) {
    drain_events();
    game.tick_leds();

    const FrameShortcuts shortcuts = shortcuts_in_frame(key_presses);
    if (shortcuts.reset) game.on_reset();
    if (shortcuts.toggle_mode) game.on_toggle();

    draw_menu_bar();
    if (show_about) draw_about_window(show_about, look_, commands_);
    draw_central_panel(game.blink_ms());
}

void GuiApp::on_exit() {
    game.shutdown();
}

void GuiApp::drain_events() {
    // A queue whose senders are all gone reads like an empty one: the window
    // stays open until it is closed.
    while (auto event = receiver.try_recv().value) {
        if (is_quit(*event)) {
            commands_.close();
            continue;
        }
        game.handle(std::move(*event));
    }
}

void GuiApp::draw_menu_bar() {
    if (!ImGui::BeginMainMenuBar()) return;
    if (ImGui::MenuItem("About")) show_about = !show_about;
    ImGui::EndMainMenuBar();
}

void GuiApp::draw_central_panel(std::uint64_t blink_ms) {
    const ImGuiViewport& viewport = *ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport.WorkPos);
    ImGui::SetNextWindowSize(viewport.WorkSize);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::Begin("##central", nullptr, CENTRAL_PANEL_FLAGS);
    ImGui::PopStyleVar(2);

    banner(banner_view(game));
    vertical_space(SPACE_AFTER_BANNER, look_.scale);
    draw_waiting_rows(blink_ms);
    draw_controls();
    vertical_space(SPACE_BEFORE_CHECK_BOXES, look_.scale);

    bool announce = game.announce();
    // Set directly: unlike the announce key of the terminal, the box prints nothing.
    if (ImGui::Checkbox("Announce player number", &announce)) game.set_announce(announce);
    if (ImGui::Checkbox("Stay on top", &stay_on_top)) commands_.set_always_on_top(stay_on_top);

    ImGui::Separator();
    draw_controllers_line();
    ImGui::End();
}

void GuiApp::banner(const BannerView& view) {
    const float margin = BANNER_MARGIN * look_.scale;
    ImFont* title_font = look_.fonts.title;
    ImFont* subtitle_font = look_.fonts.subtitle;
    const float gap = ImGui::GetStyle().ItemSpacing.y;
    const ImVec2 top_left = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    const float height = margin + title_font->FontSize + gap + subtitle_font->FontSize + margin;

    ImDrawList& draw_list = *ImGui::GetWindowDrawList();
    draw_list.AddRectFilled(top_left, ImVec2(top_left.x + width, top_left.y + height),
                            to_im_color(banner_fill(view.colour)), BANNER_RADIUS * look_.scale);
    const float title_top = top_left.y + margin;
    centred_text(draw_list, title_font, top_left.x, width, title_top, to_im_color(view.colour), view.title);
    centred_text(draw_list, subtitle_font, top_left.x, width, title_top + title_font->FontSize + gap,
                 ImGui::GetColorU32(ImGuiCol_Text), view.subtitle);
    ImGui::Dummy(ImVec2(width, height));
}

void GuiApp::draw_waiting_rows(std::uint64_t blink_ms) {
    const auto rows = waiting_rows(game, blink_ms);
    if (rows.empty()) return;
    const ImU32 dimmed = ImGui::GetColorU32(ImGuiCol_TextDisabled);
    for (const WaitingRow& row : rows) {
        ImGui::PushFont(row.lit ? look_.fonts.row_strong : look_.fonts.row);
        ImGui::PushStyleColor(ImGuiCol_Text, row.lit ? to_im_color(row.colour) : dimmed);
        ImGui::TextUnformatted(row.label.c_str());
        ImGui::PopStyleColor();
        ImGui::PopFont();
    }
    vertical_space(SPACE_AFTER_WAITING_LIST, look_.scale);
}

void GuiApp::draw_controls() {
    // "###" keeps each button's identity while its label follows the mode, so
    // a click that straddles a mode change still lands.
    ImGui::PushFont(look_.fonts.row);
    const std::string reset_label = std::string(reset_button_label(game.mode())) + "###reset";
    const bool reset_clicked = ImGui::Button(reset_label.c_str(), ImVec2(-FLT_MIN, RESET_BUTTON_HEIGHT * look_.scale));
    ImGui::PopFont();
    if (reset_clicked) game.on_reset();

    const std::string mode_label = std::string(mode_button_label(game.mode())) + "###mode";
    if (ImGui::Button(mode_label.c_str(), ImVec2(-FLT_MIN, 0.0f))) game.on_toggle();
}

void GuiApp::draw_controllers_line() {
    ImGui::PushFont(look_.fonts.small);
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetColorU32(ImGuiCol_TextDisabled));
    ImGui::TextUnformatted(controllers_line(game).c_str());
    const std::string refused = refused_units_line(game);
    if (!refused.empty()) ImGui::TextUnformatted(refused.c_str());
    ImGui::PopStyleColor();
    ImGui::PopFont();
}

}  // namespace tallix
