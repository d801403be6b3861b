#pragma once
// Calls between the level's UI pieces that are built apart: the input-mode controller reaches the tower
// panel, the card hand and the game-over screen through these, and the tower panel (ui) asks the confirm
// dialog (screens, above ui) through `ask_confirm`. Each is installed by the piece that answers it and is
// empty while that piece is missing.
#include <functional>
#include <string>

namespace ZORV {

class UnitTower;

// A yes/no question. The texts are bilingual strings (usually from the message table); `onNo` may be
// empty. `resumeOnClose` false keeps the game frozen after the dialog closes.
struct ConfirmQuestion {
    std::string title, yes, no;
    std::function<void()> onYes, onNo;
    bool resumeOnClose = true;
};

struct UIHooks {
    // The selected-tower panel: shown for a tower with its buttons; hidden (at once or by a fade).
    static inline std::function<void(UnitTower*)> show_tower_panel;
    static inline std::function<void(bool instant)> hide_tower_panel;
    // The game-over screen for a finished level.
    static inline std::function<void(bool playerWon)> show_game_over;
    // The card hand: a new buildable tower, or one that takes the place of buildable `idx`.
    static inline std::function<void(UnitTower*)> new_buildable;
    static inline std::function<void(int idx, UnitTower*)> replace_buildable;
    // The confirm dialog.
    static inline std::function<void(const ConfirmQuestion&)> ask_confirm;
};

} // namespace ZORV
