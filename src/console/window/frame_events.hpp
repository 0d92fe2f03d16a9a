#pragma once
// The window system's events between two frames, as the console needs them.

#include <SDL.h>

#include <chrono>
#include <vector>

namespace tallix {

struct FrameEvents {
    std::vector<SDL_Keycode> key_presses;  // key repeats included
    bool close = false;                    // the window's close control, or the desktop, asked to quit
    bool redraw = false;                   // what was on screen is lost (exposed, resized)
};

// Adds one event's meaning to `events`.
void note_event(const SDL_Event& event, FrameEvents& events);

// Waits up to `wait` for the first event, then takes every waiting one, also
// handing each to ImGui's input layer.
FrameEvents pump_events(std::chrono::milliseconds wait);

}  // namespace tallix
