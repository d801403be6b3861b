#include "economy/enemy_purchase.h"

#include <algorithm>
#include <cmath>

#include "core/game_control.h"
#include "core/language.h"
#include "core/text_localization.h"
#include "core/utf8_text.h"
#include "core/zorv.h"
#include "economy/economy_hooks.h"
#include "economy/enemy_panel.h"
#include "economy/tower_manager.h"
#include "map/build_platform.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "units/unit_tower.h"

namespace ZORV {

namespace {

// The enemy pays whole money units: the first cost entry truncated towards zero.
int EnemyPrice(const std::vector<float>& cost) {
    return cost.empty() ? 0 : int(std::trunc(cost[0]));
}

// Asked for every card on every attempt, so the price list's storage is kept between calls.
int EnemyPrice(const UnitTower& t) {
    static std::vector<float> cost;
    t.GetCost(cost);
    return EnemyPrice(cost);
}

bool Contains(const std::vector<int>& list, int id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

bool PlayerSeesOwnMap() {
    return !TowerManagerHooks::is_in_towers_mode || TowerManagerHooks::is_in_towers_mode();
}

// The tank factory card is held back on the early levels, from buying and from the round count alike.
bool MayBuyAttackCard(int id) {
    return id != EnemyPurchase::kLateAttackCardId ||
           GameControl::current_lvl >= EnemyPurchase::kLateAttackCardLevel;
}

// A round ends once every card of the kind that may be bought at this level was bought.
void EndRoundWhenComplete(const std::vector<engine::Ref<UnitTower>>& cards, std::vector<int>& used,
                          bool attack) {
    for (const auto& r : cards) {
        const UnitTower* t = r.get();
        if (t && (!attack || MayBuyAttackCard(t->id)) && !Contains(used, t->id)) {
            return;
        }
    }
    used.clear();
}

void Report(const std::string& msg, engine::Vec3 pos) {
    if (!EconomyHooks::IsInteractAvailable()) {
        return;
    }
    ZORV::PopupMessageLongEnemyActions(msg);
    if (EnemyPurchase::render_cam2_to) {
        EnemyPurchase::render_cam2_to(pos);
    }
}

// Names without a Russian part are shown as they are; a part too short for the prefix is kept whole.
std::string RussianName(const std::string& unitName) {
    if (unitName.find(text_localization::tag_russian) == std::string::npos) {
        return unitName;
    }
    const std::string ru = text_localization::get_locale(Language::Russian, unitName);
    if (Utf8Length(ru) < EnemyPurchase::kRussianPrefixLength) {
        return ru;
    }
    return std::string(Utf8DropFront(ru, EnemyPurchase::kRussianPrefixLength));
}

std::string EnglishName(const std::string& unitName) {
    const std::string en = text_localization::get_locale(Language::English, unitName);
    const std::string_view prefix = EnemyPurchase::kEnglishPrefix;
    return en.starts_with(prefix) ? en.substr(prefix.size()) : en;
}

// Walks the active towers in list order; true when an enemy factory was upgraded.
bool TryUpgrade() {
    engine::Random& rnd = engine::Rand();
    static std::vector<UnitTower*> towers;
    TowerManager::GetActiveTowerList(towers);
    for (UnitTower* t : towers) {
        // Only level upgrades: a type change would rebuild the factory through the player's purse, and a
        // factory already under construction must not be paid for twice.
        if (!t || !t->is_enemy() || !t->is_factory() || t->level > 1 || t->is_upgrade_in_progress ||
            t->InConstruction() || t->GetUpgradeType() != 0) {
            continue;
        }
        if (!(rnd.Value() > EnemyPurchase::kUpgradeSkipChance)) {
            continue;
        }
        const int price = EnemyPrice(t->GetUpgradeCost(0));
        if (enemy_panel::current_money < price || !t->Upgrade(0, false)) {
            continue;
        }
        enemy_panel::update_money(-price);
        // Enemy factories stand on the player's map, out of sight while the player looks at the enemy's.
        if (!PlayerSeesOwnMap()) {
            Report(EnemyPurchase::UpgradedReport(t->unitName), t->GetPos());
        }
        return true;
    }
    return false;
}

// The card hand makes the enemy lists once its tower manager has its buildable list; until it does so
// itself, they are made here for the scene's tower manager (after its creation, which may come after the
// game control's start-up in scene order).
void EnsureEnemyCards() {
    TowerManager* m = TowerManager::instance.get();
    if (m && EnemyPurchase::enemy_cards_source.get() != m) {
        EnemyPurchase::BuildEnemyCards(TowerManager::GetBuildableList());
    }
}

} // namespace

// Purchase attempt. Reads the enemy's money, the spending totals, the rounds and the platforms; changes
// at most one of: an enemy factory's level, or one new building with its price, total and round entry.
// Draws, in this order: the activity draw, one draw per upgrade candidate, the kind, the prototype, the
// platform and the node.
void EnemyPurchase::try_to_enemy_buy() {
    // A scene without an enemy side keeps the enemy's money from an earlier scene; it must not spend it.
    if (!enemy_panel::is_enemy_mode_avaiable()) {
        return;
    }
    if (GameControl::is_in_tutorial_mode && GameControl::current_lvl == 1) {
        return;
    }
    engine::Random& rnd = engine::Rand();
    const float r = rnd.Value();
    if (r > enemy_activity_kf && enemy_panel::current_money < kAlwaysActiveMoney) {
        return;
    }
    if (is_upgrades_alowed && TryUpgrade()) {
        return;
    }
    EnsureEnemyCards();
    if (!is_enemy_cards_built) {
        return;
    }

    // Defence comes with probability a / (a + d) on both branches.
    const double d = money_spended_for_defence;
    const double a = money_spended_for_attack;
    const double draw = rnd.Value();
    bool defence;
    if (a + d <= 0) {
        defence = draw < 0.5;
    } else if (d < a) {
        defence = draw > d / (a + d);
    } else {
        defence = draw < a / (a + d);
    }

    EndRoundWhenComplete(attack_enemy_cards, attack_used_towers_ids, true);
    EndRoundWhenComplete(defence_enemy_cards, defence_used_towers_ids, false);

    const auto& cards = defence ? defence_enemy_cards : attack_enemy_cards;
    std::vector<int>& used = defence ? defence_used_towers_ids : attack_used_towers_ids;
    // Attempts come with every money refresh; their lists keep their storage.
    static std::vector<UnitTower*> candidates;
    candidates.clear();
    for (const auto& ref : cards) {
        UnitTower* t = ref.get();
        if (!t || EnemyPrice(*t) > enemy_panel::current_money || Contains(used, t->id)) {
            continue;
        }
        if (!defence && !MayBuyAttackCard(t->id)) {
            continue;
        }
        candidates.push_back(t);
    }
    if (candidates.empty()) {
        return;
    }
    UnitTower* proto = candidates[size_t(rnd.Range(0, int(candidates.size())))];

    // Live platforms only, so a pick never lands on a destroyed one.
    static std::vector<BuildPlatform*> platforms;
    engine::LiveComponents(defence ? TowerManager::platform_list_bottom : TowerManager::platform_list_top,
                           platforms);
    BuildPlatform* platform = nullptr;
    int node = -1;
    if (!platforms.empty()) {
        platform = platforms[size_t(rnd.Range(0, int(platforms.size())))];
        node = defence ? platform->get_node_for_build_defence() : platform->get_node_for_build_attack();
    }
    if (node < 0) {
        if (!defence) {
            is_upgrades_alowed = true;
        }
        return;
    }

    // Built first and paid after, so a refused build costs nothing.
    const BuildResult built = TowerManager::BuildTower(proto, platform, node, false);
    if (!built.ok) {
        return;
    }
    const int price = EnemyPrice(*proto);
    enemy_panel::update_money(-price);
    (defence ? money_spended_for_defence : money_spended_for_attack) += price;
    used.push_back(proto->id);

    // The enemy's defence towers guard its own map; its attack buildings stand on the player's map.
    if (defence == PlayerSeesOwnMap()) {
        Report(BuiltReport(proto->unitName), built.pos);
    }
}

void EnemyPurchase::BuildEnemyCards(const std::vector<UnitTower*>& buildable) {
    enemy_cards.clear();
    attack_enemy_cards.clear();
    defence_enemy_cards.clear();
    for (size_t i = 0; i < buildable.size(); ++i) {
        UnitTower* t = buildable[i];
        if (!t) {
            continue;
        }
        t->id = int(i);
        if (!t->is_enemy()) {
            continue;
        }
        const engine::Ref<UnitTower> ref = UnitTower::RefOf(t);
        enemy_cards.push_back(ref);
        (t->IsResource() ? attack_enemy_cards : defence_enemy_cards).push_back(ref);
    }
    is_enemy_cards_built = true;
    enemy_cards_source = TowerManager::instance.get();
}

void EnemyPurchase::ResetSpending() {
    money_spended_for_defence = 10;
    money_spended_for_attack = 1;
}

void EnemyPurchase::NewLevel(float activity_kf) {
    enemy_activity_kf = activity_kf;
    ClearUsedCards();
}

void EnemyPurchase::ClearUsedCards() {
    attack_used_towers_ids.clear();
    defence_used_towers_ids.clear();
}

std::string EnemyPurchase::BuiltReport(const std::string& unitName) {
    return "[ru]<size=24>Враг построил </size><size=24>'" + RussianName(unitName) +
           "'</size>[/ru][en]<size=22>Enemy have built </size>\n<size=22>" + EnglishName(unitName) +
           "</size>[/en]";
}

std::string EnemyPurchase::UpgradedReport(const std::string& unitName) {
    return "[ru]<size=18>Враг улучшил </size>\n<size=18>" + RussianName(unitName) +
           "</size>[/ru][en]<size=22>Enemy have upgraded </size>\n<size=22>" + EnglishName(unitName) +
           "</size>[/en]";
}

void EnemyPurchase::ResetStatics() {
    enemy_cards.clear();
    attack_enemy_cards.clear();
    defence_enemy_cards.clear();
    is_enemy_cards_built = false;
    enemy_cards_source = nullptr;
    enemy_activity_kf = 0.15f;
    defence_used_towers_ids.clear();
    attack_used_towers_ids.clear();
    ResetSpending();
    is_upgrades_alowed = false;
    render_cam2_to = {};
}

} // namespace ZORV
