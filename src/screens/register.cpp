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
#include "presentation/register.h"
#include "screens/level_hud.h"
#include "ui/register.h"
#include "units/register.h"
#include "waves/spawn_manager.h"

namespace ZORV {

void RegisterScreenComponents(engine::ComponentRegistry& r) {
    r.Register<LevelHud>();
}

void RegisterGameComponents(engine::ComponentRegistry& r) {
    RegisterPresentationComponents(r);
    RegisterCoreComponents(r);
    RegisterUnitComponents(r);
    RegisterEconomyComponents(r);
    RegisterCardComponents(r);
    RegisterMapComponents(r);
    RegisterWaveComponents(r);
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
    CardHand::ResetStatics();
}

} // namespace ZORV
