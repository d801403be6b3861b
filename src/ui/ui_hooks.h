#pragma once
// Calls between the level's UI pieces that are built apart: the input-mode controller reaches the tower
// panel, the card hand and the game-over screen through these, and the tower panel (ui) asks the confirm
// dialog (screens, above ui) through `ask_confirm`. Each is installed by the piece that answers it and is
// empty while that piece is missing.
#include <functional>
#include <string>

#include "platform/engine/math.h"

namespace ZORV {

class Ability;
class UnitTower;
struct SelectInfo;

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

    // The point-and-build menu of the card hand for a chosen spot, and its closing.
    static inline std::function<void(const SelectInfo&)> show_build_menu;
    static inline std::function<void()> hide_build_menu;
    // The picture-in-picture camera moves to look at a world point.
    static inline std::function<void(engine::Vec3)> move_render_cam;
    // The tower panel opens: true when the upgrade lesson was on view and has handed over to the panel's
    // own hint. Empty: never.
    static inline std::function<bool()> take_upgrade_lesson;
    // The message popup is cleared (a dialog opens over it).
    static inline std::function<void()> hide_message;

    // Abilities: the manager's target-selection state, choosing and clearing an ability, and activating
    // ability `idx` at the target under the pointer when that target is valid; the ability buttons take a
    // new ability and clear their selection.
    static inline std::function<bool()> ability_in_target_selection;
    static inline std::function<void(int idx)> ability_select;
    static inline std::function<void()> ability_clear_selection;
    static inline std::function<void(int idx)> ability_activate_under_pointer;
    static inline std::function<void(Ability*)> new_ability;
    static inline std::function<void()> ability_buttons_clear;
};

} // namespace ZORV
