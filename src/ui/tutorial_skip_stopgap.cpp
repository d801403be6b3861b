// Temporary: the lesson panel's skip button (with the tutorials) registers "tutorial.skip" itself and
// replaces this file. Until it lands, the press still ends a lesson at once, so the computer player and
// recorded games can leave the first two levels' lessons as a person would.
#include "core/game_control.h"
#include "ui/register.h"
#include "ui/ui_actions.h"

namespace ZORV {

void RegisterTutorialSkipStopgap() {
    if (!UIActions::Has("tutorial.skip")) {
        UIActions::Register("tutorial.skip", [] { GameControl::skip_tutorial("tutorial_skip_button", true); });
    }
}

} // namespace ZORV
