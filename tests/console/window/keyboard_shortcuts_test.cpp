#include <gtest/gtest.h>

#include <vector>

#include "console/window/frame/keyboard_shortcuts.hpp"

namespace tallix {
namespace {

TEST(KeyboardShortcuts, PressesInOneFrameCountOncePerAction) {
    struct Case {
        std::vector<SDL_Keycode> presses;
        FrameShortcuts expected;
    };
    const Case cases[] = {
        {{}, {false, false}},
        {{SDLK_SPACE}, {true, false}},
        {{SDLK_RETURN}, {true, false}},
        {{SDLK_KP_ENTER}, {true, false}},
        {{SDLK_r}, {true, false}},
        {{SDLK_SPACE, SDLK_RETURN, SDLK_r, SDLK_SPACE}, {true, false}},
        {{SDLK_m}, {false, true}},
        {{SDLK_m, SDLK_m, SDLK_m}, {false, true}},
        {{SDLK_m, SDLK_SPACE}, {true, true}},
        {{SDLK_q, SDLK_a, SDLK_ESCAPE, SDLK_TAB, SDLK_LCTRL}, {false, false}},
        // Upper-case letters arrive as the same key with Shift held.
        {{SDLK_LSHIFT, SDLK_r}, {true, false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shortcuts_in_frame(c.presses), c.expected) << "case with " << c.presses.size() << " presses";
    }
}

}  // namespace
}  // namespace tallix
