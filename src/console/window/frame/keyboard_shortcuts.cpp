#include "console/window/frame/keyboard_shortcuts.hpp"

namespace tallix {

FrameShortcuts shortcuts_in_frame(std::span<const SDL_Keycode> key_presses) {
    FrameShortcuts shortcuts;
    for (SDL_Keycode key : key_presses) {
        switch (key) {
            case SDLK_SPACE:
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
            case SDLK_r: shortcuts.reset = true; break;
            case SDLK_m: shortcuts.cycle_mode = true; break;
            case SDLK_x: shortcuts.wrong_answer = true; break;
            case SDLK_g: shortcuts.cycle_teams = true; break;
            case SDLK_t: shortcuts.timer = TimerKind::Buzz; break;
            case SDLK_l: shortcuts.timer = TimerKind::Computation; break;
            case SDLK_b: shortcuts.timer = TimerKind::Bonus; break;
            case SDLK_p: shortcuts.toggle_phones = true; break;
            case SDLK_f: shortcuts.forget_phones = true; break;
            case SDLK_n: shortcuts.rulings.emplace_back(RulingKey::NewMatch, 0); break;
            case SDLK_e: shortcuts.rulings.emplace_back(RulingKey::EndMatch, 0); break;
            case SDLK_o: shortcuts.rulings.emplace_back(RulingKey::OpenMatch, 0); break;
            case SDLK_c: shortcuts.rulings.emplace_back(RulingKey::Correct, 0); break;
            case SDLK_w: shortcuts.rulings.emplace_back(RulingKey::Power, 0); break;
            case SDLK_i: shortcuts.rulings.emplace_back(RulingKey::Interruption, 0); break;
            case SDLK_u: shortcuts.rulings.emplace_back(RulingKey::Undo, 0); break;
            case SDLK_0:
            case SDLK_1:
            case SDLK_2:
            case SDLK_3: shortcuts.rulings.emplace_back(RulingKey::BonusParts, static_cast<int>(key - SDLK_0)); break;
            default: break;
        }
    }
    return shortcuts;
}

}  // namespace tallix
