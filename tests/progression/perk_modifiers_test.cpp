// With no perk bought, every modifier query answers its neutral value.
#include <gtest/gtest.h>

#include "progression/perk_manager.h"

using ZORV::PerkManager;

// No engine or manager is created: the queries work on static state alone, which is why that state
// is cleared first.
TEST(PerkModifiers, QueriesAreNeutralWithoutPurchasedPerks) {
    PerkManager::ResetSceneLists();
    // Sets the width of the per-resource answers, so the lists below have three entries.
    PerkManager::SetResourceCount(3);
    // The last argument of each query is its start value, and with nothing to fold it must come
    // back unchanged.
    struct Case {
        const char* name;
        float got, want;
    } cases[] = {
        {"hp mod", PerkManager::GetModUnitHP(4, 0), 0},
        {"hp mul", PerkManager::GetMulUnitHP(4, 1), 1},
        {"range mul", PerkManager::GetMulUnitAttackRange(4, 1), 1},
        {"start value kept", PerkManager::GetModUnitDodge(4, 0.25f), 0.25f},
        {"build mod", PerkManager::GetModUnitBuildDur(4, 0), 0},
        {"perk cost", PerkManager::GetPerkCostMul(4, 2), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(c.got, c.want);
    }
    EXPECT_EQ(PerkManager::GetModUnitCost(4), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(PerkManager::GetMulUnitRscGain(4), (std::vector<float>{1, 1, 1}));
    EXPECT_FALSE(PerkManager::GetUnitOverrideOnHitEff(4).has_value());
    std::vector<int> own{7};
    // Appending nothing returns the caller's list, while the override query above has no value at
    // all.
    EXPECT_EQ(PerkManager::GetUnitAppendOnHitEff(4, own), own);
    EXPECT_TRUE(PerkManager::GetTowerUpgradeUnlockedList(4, 2).empty());
}
