#pragma once
// Freezing and resuming the game for dialogs, screens and drags. Freezing remembers the running speed so
// that resuming returns to it; a resume never leaves the game frozen.
#include <functional>

namespace ZORV {

struct GameFreeze {
    // The speed a resume returns to (the pause screen's remembered time scale).
    static inline float cachedTimeScale2 = 1;
    // Told after every change, e.g. to swap the pause button's glyphs; true when frozen.
    static inline std::function<void(bool frozen)> onChanged;

    static void set_pause_mode();
    static void set_play_mode();
    static bool IsFrozen();
    static void ResetStatics();
};

} // namespace ZORV
