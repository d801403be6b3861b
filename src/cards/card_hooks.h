#pragma once
// What the card hand needs from parts of the game that are not below it (the HUD, the tower panel, the
// camera rig, the tutorials). The integrator installs them; each empty hook does nothing, or gives the
// answer noted beside it.
#include <functional>
#include <string>

#include "platform/engine/math.h"

namespace engine {
class GameObject;
}

namespace ZORV {

class UnitTower;

struct CardHooks {
    CardHooks() = delete;
    // Moves the HUD panel and its buttons by `step` with the first card of a lowering or raising.
    static inline std::function<void(engine::Vec2 step)> move_hud;
    // The tower panel for the dragged prototype, without its buttons.
    static inline std::function<void(UnitTower* prototype)> show_drag_preview;
    static inline std::function<void()> hide_panel;
    // Flies the camera to the player's own map (`own`) or the other one, then calls `done` (may be empty).
    static inline std::function<void(bool own, std::function<void()> done)> fly_camera_to_map;
    // Camera scrolling by drag, off during a card drag.
    static inline std::function<void(bool enabled)> set_screen_scroll;
    // The HUD's freeze and resume. Empty: the game control's pause and normal speeds.
    static inline std::function<void()> set_pause_mode;
    static inline std::function<void()> set_play_mode;
    // The HUD's help button: its anchored x, and showing it. Empty: no help button.
    static inline std::function<float()> help_button_x;
    static inline std::function<void()> help_button_activate;
    // The upgrade hint of the tower panel is on view. Empty: false.
    static inline std::function<bool()> is_upgrade_tutor_shown;
    // Named analytics event with one value. Empty: nothing.
    static inline std::function<void(const char* name, const char* key, const std::string& value)> analytics;

    // The drag lessons: hide the drag-target marker, show a lesson panel by name ("tutorial2_2",
    // "tutorial_4", or the drag hints "tutorial_2" / "tutorial_3" with their text), fly the camera to a
    // lesson spot, and the standard tutorial-step event. Empty: nothing.
    static inline std::function<void()> marker_hide;
    static inline std::function<void(const char* panel, const char* text)> show_lesson;
    static inline std::function<void(engine::Vec3 target)> camera_to;
    static inline std::function<void(int step)> tutorial_step_event;
    // A press on a card in the window; sends it on as a player command. Empty: the press is carried out
    // here.
    static inline std::function<void(int card)> take_card;
    // The view has come to rest during the drag of `card` (once per drag): where it may be dropped is
    // told to the log, for tools that drive the window. Empty: nothing.
    static inline std::function<void(int card)> drag_view_settled;
    // The card panel's fade, as every fading panel of the game has it: in over 0.25 s real time or at once,
    // out at once or over 0.25 s and then inactive. Empty: shown or hidden at once.
    static inline std::function<void(engine::GameObject* panel, bool show, bool instant)> fade_panel;
    // The scene has an enemy side (an attack hand is dealt). Empty: the enemy panel's answer.
    static inline std::function<bool()> enemy_side;

    static void Clear();
};

} // namespace ZORV
