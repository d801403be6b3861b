#pragma once
// Game control: the game state, the player's lives, the level number and the flags that outlive a scene
// reload.
#include "core/enums.h"

namespace ZORV {

class GameControl {
public:
    // Kept across scene reloads.
    static inline int current_lvl = 1;
    static inline bool is_in_tutorial_mode = false;
    static inline int tutorial_step = 0;
};

} // namespace ZORV
