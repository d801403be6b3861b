#include "screens/register.h"

#include "core/game_control.h"
#include "core/register.h"
#include "economy/enemy_panel.h"
#include "economy/enemy_purchase.h"
#include "economy/register.h"
#include "economy/rsc_manager.h"
#include "economy/tower_manager.h"
#include "map/register.h"
#include "platform/engine/scene.h"
#include "presentation/camera_control.h"
#include "presentation/register.h"
#include "screens/ad_interstitial.h"
#include "screens/confirm.h"
#include "screens/demo_menu.h"
#include "screens/game_over_screen.h"
#include "screens/help_screen.h"
#include "progression/register.h"
#include "screens/level_hud.h"
#include "screens/level_start_popup.h"
#include "screens/pause_screen.h"
#include "screens/rate_dialog.h"
#include "screens/screen_keys.h"
#include "ui/game_freeze.h"
#include "ui/register.h"
#include "ui/ui_actions.h"
#include "units/register.h"
#include "waves/spawn_manager.h"

namespace ZORV {

void RegisterScreenComponents(engine::ComponentRegistry& r) {
    r.Register<LevelHud>();
    r.Register<UIPauseScreen>();
    r.Register<UIGameOverScreen>();
    r.Register<lvl_scr>();
    r.Register<AdInterstitial>();
    r.Register<ScreenKeys>();
    r.Register<Demo_Menu>();
    r.Register<confirm>();
    r.Register<rate>();
    r.Register<help_scr>();
}

void RegisterGameComponents(engine::ComponentRegistry& r) {
    RegisterPresentationComponents(r);
    RegisterCoreComponents(r);
    RegisterUnitComponents(r);
    RegisterEconomyComponents(r);
    RegisterMapComponents(r);
    RegisterWaveComponents(r);
    RegisterProgressionComponents(r);
    RegisterScreenComponents(r);
    RegisterGameUiComponents(r);
}

void ResetGameStatics() {
    GameControl::ResetStatics();
    GameControl::SetStartLevelOverride(-1);
    TowerManager::ResetStatics();
    RscManager::ResetStatics();
    enemy_panel::ResetStatics();
    EnemyPurchase::ResetStatics();
    GameFreeze::ResetStatics();
    UIActions::Clear();
    lvl_scr::is_interact_available = false;
    CameraControl::ResetStatics();
}

} // namespace ZORV
