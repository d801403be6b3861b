#pragma once
// The computer opponent's purchases. It has no hand and no timer: every refresh of the player's card
// affordability ends with one attempt, which upgrades one enemy factory, buys one attack building for a
// top-list platform, buys one defence tower for a bottom-list platform, or does nothing. Spending is
// balanced between the two kinds, each prototype is bought once per round, and the player is told about
// purchases made where they are not looking. The state is class-wide, so it outlives scene reloads.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/math.h"

namespace ZORV {

class UnitTower;
class TowerManager;

struct EnemyPurchase {
    EnemyPurchase() = delete;

    // The enemy prototypes of the buildable list, and the same split by IsResource().
    static inline std::vector<engine::Ref<UnitTower>> enemy_cards;
    static inline std::vector<engine::Ref<UnitTower>> attack_enemy_cards;
    static inline std::vector<engine::Ref<UnitTower>> defence_enemy_cards;
    // The lists above were made, and the scene's tower manager at that time (a new one makes them anew).
    static inline bool is_enemy_cards_built = false;
    static inline engine::Ref<TowerManager> enemy_cards_source;

    // Chance that an attempt goes ahead while the enemy holds less than kAlwaysActiveMoney.
    static inline float enemy_activity_kf = 0.15f;
    // Card ids bought in the current round of each kind.
    static inline std::vector<int> defence_used_towers_ids;
    static inline std::vector<int> attack_used_towers_ids;
    // Spent this level; 10 and 1 at level start, so the first purchase is mostly an attack building.
    static inline int money_spended_for_defence = 10;
    static inline int money_spended_for_attack = 1;
    // Set the first time an attack building finds no room; never cleared, not even by a new level.
    static inline bool is_upgrades_alowed = false;

    // Aims the picture-in-picture camera at a reported building. Empty: nothing.
    static inline std::function<void(engine::Vec3 pos)> render_cam2_to;

    static constexpr int kAlwaysActiveMoney = 180;
    static constexpr float kUpgradeSkipChance = 0.8f; // a candidate factory is taken on a draw above it
    // The catalogue's tank factory card stays out of the enemy's reach before this level.
    static constexpr int kLateAttackCardId = 29;
    static constexpr int kLateAttackCardLevel = 9;
    // Enemy names start with these; reports leave them out.
    static constexpr std::size_t kRussianPrefixLength = 10;
    static constexpr const char* kEnglishPrefix = "Enemy ";

    // One purchase attempt.
    static void try_to_enemy_buy();

    // Sets every prototype's id to its card id (its index in `buildable`) and fills the enemy lists.
    static void BuildEnemyCards(const std::vector<UnitTower*>& buildable);

    // Level start: spending back to 10 and 1.
    static void ResetSpending();
    // A level advance: the new activity factor and fresh rounds.
    static void NewLevel(float activity_kf);
    // A restart: fresh rounds.
    static void ClearUsedCards();

    // The popup texts for a building of the prototype named `unitName`.
    static std::string BuiltReport(const std::string& unitName);
    static std::string UpgradedReport(const std::string& unitName);

    // Process-start values of the class-wide fields (tests, a new game).
    static void ResetStatics();
};

} // namespace ZORV
