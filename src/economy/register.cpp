#include "economy/register.h"

#include <cmath>

#include "core/game_control.h"
#include "economy/enemy_panel.h"
#include "economy/rsc_manager.h"
#include "platform/scene.h"
#include "units/battle_hooks.h"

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
        if (prev) {
            prev(s);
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
    BattleHooks::resourceCount = [] { return RscManager::GetResourceCount(); };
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

} // namespace

void InstallEconomyHooks() {
    InstallGameControlHooks();
    InstallBattleHooks();
}

void RegisterEconomyComponents(engine::ComponentRegistry& r) {
    r.Register<RscManager>();
    r.Register<enemy_panel>();
    InstallEconomyHooks();
}

} // namespace ZORV
