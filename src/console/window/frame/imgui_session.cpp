#include "console/window/frame/imgui_session.hpp"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <cfloat>

#include "console/window/frame/draw_fingerprint.hpp"
#include "console/window/platform/sdl_window.hpp"

namespace tallix {

namespace {

WindowLook set_up_look(float scale) {
    ImGui::StyleColorsDark();
    ImGui::GetStyle().ScaleAllSizes(scale);
    return {load_window_fonts(scale), scale};
}

}  // namespace

ImGuiSession::Context::Context() {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    // Nothing of the window is kept between runs.
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
}

ImGuiSession::Context::~Context() {
    ImGui::DestroyContext();
}

ImGuiSession::InputLayer::InputLayer(const GlWindow& window) {
    if (!ImGui_ImplSDL2_InitForOpenGL(window.sdl(), window.context())) {
        throw WindowError("could not connect the GUI to the window's input");
    }
}

ImGuiSession::InputLayer::~InputLayer() {
    ImGui_ImplSDL2_Shutdown();
}

ImGuiSession::Renderer::Renderer() {
    if (!ImGui_ImplOpenGL3_Init("#version 150")) throw WindowError("could not start the OpenGL 3.2 renderer");
    // Creates what it draws with, while this thread still has the context.
    ImGui_ImplOpenGL3_NewFrame();
    // The atlas is a texture now: its pixels, and the font files it was
    // baked from (a copy per face), are no longer needed in memory.
    ImGui::GetIO().Fonts->ClearTexData();
    ImGui::GetIO().Fonts->ClearInputData();
}

ImGuiSession::Renderer::~Renderer() {
    ImGui_ImplOpenGL3_Shutdown();
}

ImGuiSession::ImGuiSession(const GlWindow& window, float scale, std::function<void()> after_swap)
    : look_(set_up_look(scale)), input_(window), presenter_(window, std::move(after_swap)) {}

ImGuiSession::~ImGuiSession() = default;

void ImGuiSession::new_frame(const FrameEvents& events) {
    ImGui_ImplSDL2_NewFrame();
    // The input layer reads the pointer from X's global state, which some X
    // servers (Xvfb among them) do not refresh on plain motion; the window's
    // own motion events are always current.
    if (events.pointer) pointer_ = *events.pointer;
    ImGui::GetIO().MousePos = pointer_.inside ? ImVec2(static_cast<float>(pointer_.x), static_cast<float>(pointer_.y))
                                              : ImVec2(-FLT_MAX, -FLT_MAX);
    ImGui::NewFrame();
}

bool ImGuiSession::present(bool redraw) {
    ImGui::Render();
    cursor_.show(ImGui::GetMouseCursor());
    ImDrawData& draw_data = *ImGui::GetDrawData();
    const std::uint64_t fingerprint = draw_fingerprint(draw_data);
    if (!redraw && shown_ == fingerprint) return false;

    // The panels' own colour, so a resize never flashes another one.
    presenter_.show(DrawSnapshot(draw_data, ImGui::GetStyleColorVec4(ImGuiCol_WindowBg)));
    shown_ = fingerprint;
    return true;
}

}  // namespace tallix
