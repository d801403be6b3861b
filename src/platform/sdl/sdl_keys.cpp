/*
 * Translates SDL key codes and mouse buttons into the engine's own values through two stateless
 * switches, with a fixed answer for whatever the engine does not use.
 */
#include "platform/sdl/sdl_keys.h"

namespace engine {

// Key codes follow the keyboard layout, not the physical position, so Key::W is the key that types
// "w" wherever it sits.
Key KeyOf(SDL_Keycode k) {
    switch (k) {
    case SDLK_ESCAPE:
        return Key::Escape;
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::Enter;
    case SDLK_TAB:
        return Key::Tab;
    case SDLK_BACKSPACE:
        return Key::Backspace;
    case SDLK_LEFT:
        return Key::Left;
    case SDLK_RIGHT:
        return Key::Right;
    case SDLK_UP:
        return Key::Up;
    case SDLK_DOWN:
        return Key::Down;
    case SDLK_a:
        return Key::A;
    case SDLK_d:
        return Key::D;
    case SDLK_s:
        return Key::S;
    case SDLK_w:
        return Key::W;
    case SDLK_q:
        return Key::Q;
    case SDLK_e:
        return Key::E;
    case SDLK_f:
        return Key::F;
    case SDLK_p:
        return Key::P;
    case SDLK_r:
        return Key::R;
    // Plus and equals share a key on many layouts, so the unshifted press counts as Plus too.
    case SDLK_PLUS:
    case SDLK_EQUALS:
    case SDLK_KP_PLUS:
        return Key::Plus;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
        return Key::Minus;
    case SDLK_F1:
        return Key::F1;
    case SDLK_F11:
        return Key::F11;
    case SDLK_1:
        return Key::Num1;
    case SDLK_2:
        return Key::Num2;
    case SDLK_3:
        return Key::Num3;
    // The right-hand modifiers have no case and come out as Unknown.
    case SDLK_LALT:
        return Key::LeftAlt;
    case SDLK_LSHIFT:
        return Key::LeftShift;
    case SDLK_LCTRL:
        return Key::LeftCtrl;
    default:
        return Key::Unknown;
    }
}

int ButtonOf(Uint8 b) {
    switch (b) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return -1;
    }
}

} // namespace engine
