#include "ui/game_freeze.h"

#include "core/game_control.h"
#include "platform/engine/engine.h"

namespace ZORV {

void GameFreeze::set_pause_mode() {
    cachedTimeScale2 = float(engine::Time::timeScale());
    GameControl::SetPauseSpeed();
    if (onChanged) {
        onChanged(true);
    }
}

void GameFreeze::set_play_mode() {
    // Below 0.1 the remembered speed was itself a freeze (two freezes in a row): play at normal speed.
    if (cachedTimeScale2 < 0.1f) {
        GameControl::SetNormalSpeed();
    } else {
        engine::Time::SetTimeScale(cachedTimeScale2);
    }
    if (onChanged) {
        onChanged(false);
    }
}

bool GameFreeze::IsFrozen() { return engine::Time::timeScale() < 0.1; }

void GameFreeze::ResetStatics() {
    cachedTimeScale2 = 1;
    onChanged = {};
}

} // namespace ZORV
