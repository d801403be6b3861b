/*
 * On update, turns an Esc press into the pause.toggle action, unless there is no engine or the
 * game is over.
 */
#include "screens/screen_keys.h"

#include "core/game_control.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "ui/ui_actions.h"

namespace ZORV {

void ScreenKeys::Update() {
    engine::Engine* eng = engine::Engine::Current();
    if (!eng || GameControl::IsGameOver()) {
        return;
    }
    if (eng->input().GetKeyDown(engine::Key::Escape)) {
        UIActions::Press("pause.toggle");
    }
}

} // namespace ZORV
