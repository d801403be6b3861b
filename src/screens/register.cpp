/*
 * Registers the game's component types with the scene loader and joins the subsystems through
 * hooks, which are function slots one side calls and the lambdas here fill. RegisterGameComponents
 * runs the subsystems' registrations in a fixed order, and RegisterScreenComponents installs the
 * hooks along the way. HUD presses leave as named actions or player commands, and the speed, pause
 * and map-state hooks carry the result back to UIHUDButton. ResetGameStatics winds class-wide
 * state back for a new game but leaves the install flag of the hooks set.
 */
#include "screens/register.h"

#include "cards/card_hand.h"
#include "cards/register.h"
#include "core/game_control.h"
#include "core/register.h"
#include "economy/enemy_panel.h"
#include "economy/enemy_purchase.h"
#include "economy/register.h"
#include "economy/rsc_manager.h"
#include "economy/tower_manager.h"
#include "map/register.h"
#include "platform/engine/scene.h"
#include "cards/card_hand.h"
#include "platform/render/camera.h"
#include "presentation/audio_manager.h"
#include "presentation/palette_setting.h"
#include "presentation/camera_control.h"
#include "presentation/register.h"
#include "screens/ad_interstitial.h"
#include "screens/card_wiring.h"
#include "screens/confirm.h"
#include "screens/demo_menu.h"
#include "screens/game_over_screen.h"
#include "screens/help_screen.h"
#include "screens/hud_hooks.h"
#include "presentation/camera_control.h"
#include "presentation/camera_shake.h"
#include "progression/perk_manager.h"
#include "ui/command_runner.h"
#include "progression/register.h"
#include "screens/level_hud.h"
#include "screens/level_start_popup.h"
#include "screens/pause_screen.h"
#include "screens/perk_screen.h"
#include "screens/rate_dialog.h"
#include "ui/game_freeze.h"
#include "ui/register.h"
#include "ui/ui_actions.h"
#include "screens/player_panel.h"
#include "screens/ui_hud.h"
#include "screens/ui_hud_button.h"
#include "screens/ui_message.h"
#include "screens/ui_overlay.h"
#include "ui/apply_command.h"
#include "ui/ui_hooks.h"
#include "units/register.h"
#include "waves/spawn_manager.h"
#include "waves/wave_hooks.h"

namespace ZORV {

namespace {

// Once per process: each registration of a new engine would otherwise chain the same duties again.
void InstallHudHooks() {
    // The early return also skips the plain assignments further down, so a hook that is replaced
    // after the first call is not put back by a later registration.
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    GameControlHooks& h = GameControl::hooks;
    // The capture copies the hook's old value before the assignment replaces it, so a handler set
    // earlier still runs, after the HUD's own part. It may be empty, hence the test before the
    // call. The next three hooks chain in the same way.
    h.playerHeartLoss = [prev = h.playerHeartLoss](int value) {
        player_panel::animate_life_lost(value);
        if (prev) {
            prev(value);
        }
    };
    h.setSpeedLabel = [prev = h.setSpeedLabel](const std::string& label) {
        if (UIHUDButton* b = UIHUDButton::instance.get()) {
            b->buttonFF.SetText(label);
        }
        if (prev) {
            prev(label);
        }
    };
    h.uiStateChanged = [prev = h.uiStateChanged](bool isActive) {
        if (!isActive) {
            UIHUDButton::button_help_deactivate();
        }
        if (prev) {
            prev(isActive);
        }
    };
    h.tutorialSkipped = [prev = h.tutorialSkipped] {
        UIHUDButton::set_play_mode();
        if (prev) {
            prev();
        }
    };
    UIHooks::hide_message = [] { UIMessage::hide(); };
    // The HUD's buttons that open screens or switch the map do it through player commands.
    HudHooks::showPauseScreen = [] { UIActions::Press("pause.toggle"); };
    // Actions are pressed by name, so the HUD does not need to know the screen that answers.
    HudHooks::showHelpScreen = [] { UIActions::Press("help.open"); };
    HudHooks::showPerkScreen = [] { UIActions::Press("perks.open"); };
    // With this hook set, UIHUDButton::OnModeButton sends the command and skips its own
    // ApplyModeSwitch. The HUD's picture and caption then change through showMapState below.
    HudHooks::sendSwitchMap = [] {
        PlayerCommand c;
        c.action = CommandAction::SwitchMap;
        SendPlayerCommand(std::move(c));
    };
    HudHooks::shakeCamera = [] { CameraShake::Shake(); };
    PauseScreenHooks::isMuted = [] { return AudioManager::IsMuted(); };
    PauseScreenHooks::setMuted = [](bool muted) { AudioManager::SetMuted(muted); };
    PauseScreenHooks::isColorBlind = [] { return PaletteSetting::IsColorBlind(); };
    PauseScreenHooks::setColorBlind = [](bool on) { PaletteSetting::SetColorBlind(on); };
    // A new attempt and the next level start with two cards a hand, the view unzoomed.
    GameOverHooks::resetHandSize = [] { CardHand::available_player_hand_slots = 2; };
    PauseScreenHooks::resetFreshAttempt = [] {
        CardHand::available_player_hand_slots = 2;
        CameraControl::is_autozoom = false;
        // Both cameras get the same field of view; a null one is skipped, so this can run with one
        // camera or none.
        for (engine::Camera* c : {CameraControl::GetMainCam(), CameraControl::GetOverlayCamera()}) {
            if (c) {
                c->fieldOfView = 45;
            }
        }
    };
    CameraControlHooks::showMapState = [](bool towers) {
        // Acts on a real change of view only: asking for the towers map while it is already shown
        // touches neither the button picture nor the caption. It calls the set functions directly,
        // so no camera flight starts from here.
        if (towers != UIHUDButton::is_in_towers_mode) {
            towers ? UIHUDButton::set_tower_state() : UIHUDButton::set_attack_state();
        }
    };
    CameraControlHooks::hideMessage = [] { UIMessage::hide(); };
    HelpHooks::button_help_activate = [] { UIHUDButton::button_help_activate(); };
    HelpHooks::button_help_deactivate = [] { UIHUDButton::button_help_deactivate(); };
    HelpHooks::set_screen_scroll = [](bool on) {
        on ? CameraControl::enable_screen_scroll() : CameraControl::disable_screen_scroll();
    };
    // Perks whose cost is taken from RscManager answer false here, even when the perk manager is
    // enabled.
    HudHooks::perkEnabled = [] { return PerkManager::IsEnabled() && !PerkManager::UseRscManagerForCost(); };
    HudHooks::perkRsc = [] { return PerkManager::GetRsc(); };
    // The return path of the speed button: OnFFButton only sends a command, and the change of
    // speed and label happens in ApplySpeed. Pause works the same way through ApplyPause.
    CommandHooks::speed = [](bool fast) { UIHUDButton::ApplySpeed(fast); };
    CommandHooks::pause = [](bool pause) { UIHUDButton::ApplyPause(pause); };
}

} // namespace

void RegisterScreenComponents(engine::ComponentRegistry& r) {
    r.Register<LevelHud>();
    r.Register<UIPauseScreen>();
    r.Register<UIGameOverScreen>();
    r.Register<lvl_scr>();
    r.Register<AdInterstitial>();
    r.Register<Demo_Menu>();
    r.Register<UIHUD>();
    r.Register<UIHUDButton>();
    r.Register<player_panel>();
    r.Register<UIMessage>();
    r.Register<dmg_scr>();
    r.Register<UIOverlayHP>();
    r.Register<UIOverlayText>();
    r.Register<UIOverlayConstruct>();
    InstallHudHooks();
    InstallCardWiring();
    // Plain answers, set again with every registration since the wave hooks may be cleared in between.
    // Which map is on view is the camera rig's (the map switch command); the HUD shows it.
    WaveHooks::showModeButton = [] {
        // The HUD is looked up when the hook is called and not captured, so the lambda holds no
        // pointer that a scene reload could leave dangling, and it does nothing while there is no
        // HUD.
        if (UIHUDButton* b = UIHUDButton::instance.get()) {
            b->buttonMode.SetActive(true);
        }
    };
    r.Register<confirm>();
    r.Register<rate>();
    r.Register<help_scr>();
    r.Register<UIPerkScreen>();
}

// The screens come after the core registration because InstallHudHooks wraps whatever the
// GameControl hooks hold at that moment. A registration that assigned one of those hooks later
// without keeping the old value would drop the HUD's part.
void RegisterGameComponents(engine::ComponentRegistry& r) {
    RegisterPresentationComponents(r);
    RegisterCoreComponents(r);
    RegisterUnitComponents(r);
    RegisterEconomyComponents(r);
    RegisterCardComponents(r);
    RegisterMapComponents(r);
    RegisterWaveComponents(r);
    RegisterProgressionComponents(r);
    RegisterScreenComponents(r);
    RegisterGameUiComponents(r);
}

void ResetGameStatics() {
    GameControl::ResetStatics();
    // Comes after GameControl::ResetStatics, so the override is cleared whatever that reset leaves
    // in it.
    GameControl::SetStartLevelOverride(-1);
    TowerManager::ResetStatics();
    RscManager::ResetStatics();
    enemy_panel::ResetStatics();
    EnemyPurchase::ResetStatics();
    GameFreeze::ResetStatics();
    UIActions::Clear();
    lvl_scr::is_interact_available = false;
    CameraControl::ResetStatics();
    UIHUDButton::ResetStatics();
    CardHand::ResetStatics();
}

} // namespace ZORV
