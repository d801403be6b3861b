#pragma once
// SDL's keys and mouse buttons in the engine's terms. Internal to the SDL backend.
#include <SDL.h>

#include "platform/engine/input.h"

namespace engine {

Key KeyOf(SDL_Keycode k);
// 0 primary, 1 secondary, 2 middle; -1 for the others.
int ButtonOf(Uint8 b);

} // namespace engine
