#include "economy/register.h"

#include <algorithm>
#include <cmath>

#include "core/game_control.h"
#include "core/rsc_db.h"
#include "economy/economy_hooks.h"
#include "economy/enemy_panel.h"
#include "economy/enemy_purchase.h"
#include "economy/range_indicator.h"
#include "economy/rsc_manager.h"
#include "economy/select_control.h"
#include "economy/tower_manager.h"
#include "map/build_platform.h"
#include "platform/engine/scene.h"
#include "presentation/build_sight.h"
#include "units/battle_hooks.h"
#include "units/unit_registry.h"
#include "units/unit_tower.h"

namespace ZORV {

namespace {

// The computer opponent pays in whole money units from its own store.
int EnemyPrice(const std::vector<float>& cost) {
    return cost.empty() ? 0 : int(std::trunc(cost[0]));
}

void InstallGameControlHooks() {
    GameControlHooks& h = GameControl::hooks;
    // Written during the game control's creation, which may come before the money manager's own: the
    // manager is looked up then, and nothing is written when the scene has none.
    h.setPlayerMoney = [](int amount) {
        std::vector<int>* list = RscManager::GetResourceList();
        if (!list || list->empty()) {
            return false;
        }
        (*list)[0] = amount;
        return true;
    };
    h.enemyLife = [] { return enemy_panel::current_life; };
    h.applyEnemyStrength = [prev = h.applyEnemyStrength](const EnemyStrength& s) {
        enemy_panel::apply_strength(s);
        EnemyPurchase::NewLevel(s.enemy_activity_kf);
        if (prev) {
            prev(s);
        }
    };
    h.resetEnemyPurchaseCounters = [prev = h.resetEnemyPurchaseCounters] {
        EnemyPurchase::ResetSpending();
        if (prev) {
            prev();
        }
    };
    h.restartLevel = [prev = h.restartLevel] {
        EnemyPurchase::ClearUsedCards();
        if (prev) {
            prev();
        }
    };
    h.uiStateChanged = [prev = h.uiStateChanged](bool isActive) {
        if (enemy_panel* p = enemy_panel::instance.get()) {
            p->update_counters();
        }
        if (prev) {
            prev(isActive);
        }
    };
}

void InstallBattleHooks() {
    // Catalogues are checked at launch, before any scene has a money manager: the resource catalogue
    // answers then.
    BattleHooks::resourceCount = [] {
        if (!RscManager::instance) {
            const std::vector<RscItem>* items = Rsc_DB::GetList();
            return items && !items->empty() ? int(items->size()) : 1;
        }
        return RscManager::GetResourceCount();
    };
    BattleHooks::gainRsc = [](const std::vector<float>& gain, _GainType type, bool toEnemy) {
        RscManager::GainRsc(gain, type, !toEnemy);
    };
    BattleHooks::hasSufficientRsc = [](const std::vector<float>& cost, bool enemy) {
        return enemy ? EnemyPrice(cost) <= enemy_panel::current_money : RscManager::HasSufficientRsc(cost);
    };
    BattleHooks::spendRsc = [](const std::vector<float>& cost, bool enemy) {
        if (!enemy) {
            return RscManager::SpendRsc(cost);
        }
        const int price = EnemyPrice(cost);
        if (price > enemy_panel::current_money) {
            return false;
        }
        enemy_panel::update_money(-price);
        return true;
    };
    BattleHooks::sellMultiplier = [] { return RscManager::GetSellMultiplier(); };
    BattleHooks::enemyModeAvailable = [] { return enemy_panel::is_enemy_mode_avaiable(); };
    BattleHooks::enemyLostLife = [](int n) { enemy_panel::substract_life(n); };
}

// The tower manager: the game control's start-up duty, the platforms' grid, the towers' registration and
// removal, type-change rebuilds, and the money logic's list of active towers.
void InstallPlacementHooks() {
    GameControl::hooks.initTowerManager = [] { TowerManager::Init(); };
    BuildPlatform::formatRequest = [](BuildPlatform& p) {
        TowerManager* m = TowerManager::instance.get();
        p.Format(TowerManager::GetGridSize(), m ? m->autoAdjustTextureToGrid : true);
    };
    BattleHooks::gridSize = [] { return TowerManager::GetGridSize(); };
    BattleHooks::preBuildTower = [](UnitTower* t) { TowerManager::PreBuildTower(t); };
    BattleHooks::removeTower = [](UnitTower* t) { TowerManager::RemoveTowerAndFreeNode(t); };
    BattleHooks::buildTower = [](UnitTower* proto, UnitTower* replaced, bool useRsc) -> UnitTower* {
        engine::GameObject* po = replaced ? replaced->buildPlatform.get() : nullptr;
        BuildPlatform* p = po ? po->GetComponent<BuildPlatform>() : nullptr;
        return TowerManager::BuildTower(proto, p, replaced ? replaced->nodeID : -1, useRsc).tower;
    };
    EconomyHooks::active_towers = [](std::vector<UnitTower*>& out) {
        if (TowerManager::instance) {
            out = TowerManager::GetActiveTowerList();
            return;
        }
        // No manager: the scene's active towers, as the hook's empty answer gives.
        for (Unit* u : UnitRegistry::Towers()) {
            if (UnitTower* t = u ? u->GetTower() : nullptr) {
                out.push_back(t);
            }
        }
    };
}

// The drag sight's view of a drag: the dragged tower, whether a drop builds, and the cells of the
// player's platforms that take this kind, free or taken, by the same cell rules as the placement query.
void FillDragSight(DragSight& out, bool withCells) {
    UnitTower* t = TowerManager::GetDragNDropTower();
    if (!t) {
        return;
    }
    out.tower = &t->gameObject();
    out.dragId = TowerManager::dndInstanceID;
    out.valid = TowerManager::DnDHasValidPos();
    // Until the pointer first finds the map the tower waits far above it.
    out.shown = t->gameObject().activeSelf() && t->transform().position().y < 100;
    if (!withCells) {
        return;
    }
    auto fullRing = [](const NodeTD* n) {
        return n && n->HasNeighbourArrays() && n->neighbourCount == NodeTD::kMaxNeighbours;
    };
    auto enemys = [](const BuildPlatform* p) {
        for (const auto* list : {&TowerManager::platform_list_top, &TowerManager::platform_list_bottom}) {
            for (const auto& r : *list) {
                if (r.get() == p) {
                    return true;
                }
            }
        }
        return false;
    };
    const float size = TowerManager::GetGridSize();
    for (const auto& r : TowerManager::platform_list) {
        BuildPlatform* p = r.get();
        if (!p || enemys(p) || std::find(p->unavailablePrefabIDList.begin(), p->unavailablePrefabIDList.end(),
                                         t->prefabID) != p->unavailablePrefabIDList.end()) {
            continue;
        }
        for (NodeTD& n : p->GetNodeGraph()) {
            bool ok = fullRing(&n);
            if (ok && t->IsResource()) {
                for (int k = 0; k < NodeTD::kMaxNeighbours && ok; ++k) {
                    ok = fullRing(p->GetNode(n.neighbourNode[size_t(k)]));
                }
            }
            const bool taken = bool(n.GetTower()) || n.IsOccupied();
            if (taken || (ok && !n.IsBlockedForTower())) {
                out.cells.push_back({n.pos, size, !taken});
            }
        }
    }
}

} // namespace

void InstallEconomyHooks() {
    InstallGameControlHooks();
    InstallBattleHooks();
    InstallPlacementHooks();
    BuildSight::query = FillDragSight;
    // Until the card hand brings its own refresh (dimming, then the attempt), the refresh is the attempt.
    if (!EconomyHooks::update_availability_to_buy) {
        EconomyHooks::update_availability_to_buy = [](int) { EnemyPurchase::try_to_enemy_buy(); };
    }
}

void RegisterEconomyComponents(engine::ComponentRegistry& r) {
    r.Register<RscManager>();
    r.Register<enemy_panel>();
    r.Register<TowerManager>();
    r.Register<SelectControl>();
    r.Register<RangeIndicator>();
    InstallEconomyHooks();
}

} // namespace ZORV
