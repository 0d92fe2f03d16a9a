#include "console/window/window_console.hpp"

#include <algorithm>
#include <chrono>

#include "console/window/frame_events.hpp"
#include "console/window/frame_pacer.hpp"
#include "console/window/gl_window.hpp"
#include "console/window/gui_app.hpp"
#include "console/window/imgui_session.hpp"
#include "console/window/sdl_video.hpp"
#include "console/window/sdl_wakeup.hpp"
#include "console/window/sdl_window_commands.hpp"
#include "console/window/window_error.hpp"

namespace tallix {

namespace {

constexpr const char* WINDOW_TITLE = "Tallix";
constexpr WindowSize INITIAL_POINTS{300, 380};
constexpr WindowSize MINIMUM_POINTS{240, 280};
constexpr std::chrono::milliseconds SWAP_WATCH_STEP{1};

WindowSize in_pixels(WindowSize points, float scale) {
    return {static_cast<int>(static_cast<float>(points.width) * scale),
            static_cast<int>(static_cast<float>(points.height) * scale)};
}

void run_frames(GuiApp& app, ImGuiSession& imgui, const SdlWindowCommands& commands) {
    FramePacer pacer;
    while (!commands.close_requested()) {
        auto wait = pacer.wait_before_next(FramePacer::Clock::now());
        // Events that the presenter's swap reads off the X connection wait in
        // Xlib's queue, unseen by a wait on the socket.
        if (imgui.drawing()) wait = std::min(wait, SWAP_WATCH_STEP);
        const FrameEvents events = pump_events(wait);
        if (events.close) return;
        const auto started = FramePacer::Clock::now();
        imgui.new_frame(events);
        app.update(events.key_presses);
        pacer.frame_done(started, imgui.present(events.redraw));
    }
}

}  // namespace

std::optional<std::string> run_window(Game game, Receiver<AppEvent> receiver) {
    try {
        SdlVideo video;
        const float scale = display_scale();
        GlWindow window(WINDOW_TITLE, in_pixels(INITIAL_POINTS, scale), in_pixels(MINIMUM_POINTS, scale));
        ImGuiSession imgui(window, scale);
        SdlWindowCommands commands(window.sdl());
        GuiApp app(std::move(game), std::move(receiver), commands, imgui.look());
        // Destroyed before the app and SDL: no sender posts into a closed SDL.
        SdlWakeup wakeup;
        app.receiver.set_on_send(wakeup.hook());

        run_frames(app, imgui, commands);
        app.on_exit();
        return std::nullopt;
    } catch (const WindowError& error) {
        return error.what();
    }
}

}  // namespace tallix
