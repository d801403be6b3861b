#pragma once
// What the HUD and the messages need from parts of the game built elsewhere (perks, the camera rig, the
// pause and help screens, the tower panel). Their registration fills the entries;
// an empty entry is skipped, or answers as a level without that part would.
#include <functional>

#include "economy/economy_hooks.h"

namespace ZORV {

class Unit;

struct HudHooks {
    // Perks, when they run on their own currency: the counter and the perk button show only then.
    static inline std::function<bool()> perkEnabled;
    static inline std::function<int()> perkRsc;
    static inline std::function<void()> showPerkScreen;
    // The pause menu (the menu button and Esc) and the help pages.
    static inline std::function<void()> showPauseScreen;
    static inline std::function<void()> showHelpScreen;
    // The tower panel's upgrade lesson is on screen; empty: never.
    static inline std::function<bool()> upgradeTutorShown;
    // The map switch as a player command: it ends in UIHUDButton::ApplyModeSwitch. Empty: applied at once.
    static inline std::function<void()> sendSwitchMap;
    // Camera flights to the enemy's map (true) or the own one; the callback runs once the flight is over.
    static inline std::function<void(bool toAttack, std::function<void()> done)> flyToScreen;
    static inline std::function<void()> shakeCamera;
    // Wave messages: stop or allow following a unit; the watch button flies to the second render camera.
    static inline std::function<void(bool stop)> stopFollow;
    static inline std::function<void()> flyToRenderCam2;

    // The level-start popup has closed and the player may act (the economy's hook, shared).
    static bool InteractAvailable() { return EconomyHooks::IsInteractAvailable(); }
    static bool UpgradeTutorShown() { return upgradeTutorShown && upgradeTutorShown(); }
    static bool PerkEnabled() { return perkEnabled && perkEnabled(); }
};

} // namespace ZORV
