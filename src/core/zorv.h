#pragma once
// The event hub through which managers tell the interface what happened, the physics layers, and the
// popup operations. Everything is static and lives for the process, across scene reloads.
#include <string>
#include <vector>

#include "core/enums.h"
#include "core/event.h"
#include "platform/engine/math.h"

namespace engine {
class Transform;
}

namespace ZORV {

class Unit;
class UnitTower;
class Ability;

// The message stack's display delay, read by the message stack of the interface.
struct UIMessageDelay {
    static float msg_delay;
};

class ZORV {
public:
    ZORV() = delete;

    static inline Event<const std::string&, bool, bool> onPopupMessageE;
    static inline Event<const std::string&, engine::Vec3> onTextOverlayE;
    static inline Event<bool> onGameOverE;
    static inline Event<const std::vector<int>&> onRscChangedE;
    static inline Event<int> onLifeChangedE;
    static inline Event<int> onAbilityRscChangedE;
    static inline Event<int> onPerkRscChangedE;
    static inline Event<> onEnableSpawnE;
    static inline Event<int> onNewWaveE;
    static inline Event<> onSpawnCountDownE;
    static inline Event<Unit*> onNewUnitE;
    static inline Event<UnitTower*> onTowerConstructingE;
    static inline Event<UnitTower*> onNewTowerE; // null after a removal
    static inline Event<UnitTower*> onNewBuildableE;
    static inline Event<int, UnitTower*> onReplaceBuildableE;
    static inline Event<Ability*> onNewAbilityE;
    static inline Event<Ability*> onActivateAbilityE;

    static void PopupMessage(const std::string& msg);
    // Wave announcements; nothing at all during a tutorial.
    static void PopupMessageLong(const std::string& msg);
    // Reports of the computer opponent's purchases; nothing at all during a tutorial.
    static void PopupMessageLongEnemyActions(const std::string& msg);
    static void TextOverlay(const std::string& msg, engine::Vec3 pos) { onTextOverlayE.Raise(msg, pos); }
    static void OnGameOver(bool playerWon) { onGameOverE.Raise(playerWon); }
    static void OnRscChanged(const std::vector<int>& rsclist) { onRscChangedE.Raise(rsclist); }
    static void OnLifeChanged(int life) { onLifeChangedE.Raise(life); }
    static void OnAbilityRscChanged(int rsc) { onAbilityRscChangedE.Raise(rsc); }
    static void OnPerkRscChanged(int rsc) { onPerkRscChangedE.Raise(rsc); }
    static void OnEnableSpawn() { onEnableSpawnE.Raise(); }
    static void OnNewWave(int wave) { onNewWaveE.Raise(wave); }
    static void OnSpawnCountDown() { onSpawnCountDownE.Raise(); }
    static void OnNewUnit(Unit* unit) { onNewUnitE.Raise(unit); }
    static void OnTowerConstructing(UnitTower* tower) { onTowerConstructingE.Raise(tower); }
    static void OnNewTower(UnitTower* tower) { onNewTowerE.Raise(tower); }
    static void OnNewBuildable(UnitTower* tower) { onNewBuildableE.Raise(tower); }
    static void OnReplaceBuildable(int idx, UnitTower* tower) { onReplaceBuildableE.Raise(idx, tower); }
    static void OnNewAbility(Ability* ability) { onNewAbilityE.Raise(ability); }
    static void OnActivateAbility(Ability* ability) { onActivateAbilityE.Raise(ability); }

    static constexpr int GetLayerTerrain() { return 31; }
    static constexpr int GetLayerPath() { return 30; }
    static constexpr int GetLayerPlatform() { return 29; }
    static constexpr int GetLayerTower() { return 28; }
    static constexpr int GetLayerCreep() { return 27; }
    static constexpr int GetLayerObstacle() { return 26; }
    static constexpr int GetLayerNoBuild() { return 25; }

    // The component-wise product of the local scales up to the root.
    static engine::Vec3 GetWorldScale(const engine::Transform& t);
};

} // namespace ZORV
