// The modifier queries fold the bought perks that apply to the asked id, in purchase order.
#include "perk_fixture.h"
#include "units/effect_catalogue.h"

namespace perk_test {
namespace {

// With an empty target list the perk reaches no tower unless the test also sets applyToAll.
Perk Tower(int id, _EffType eff, std::vector<int> targets) {
    Perk p = MakePerk(id, _PerkType::ModifyTower, eff);
    p.towerPIDList = std::move(targets);
    return p;
}

TEST_F(PerkTest, ApplyToAllReachesEveryUnitAndAnEmptyTargetListNone) {
    Perk all = Tower(1, _EffType::Modifier, {});
    all.applyToAll = true;
    all.effect.stats.hp = 3;
    all.effect.stats.dodge = 0.25f;
    // Were an empty list read as "all", this factor would show up twice below: tower 4 would get 4
    // instead of 2, and tower 5 would get 2 instead of 1.
    Perk none = Tower(2, _EffType::Multiplier, {});
    none.effect.stats.hp = 2;
    Perk some = Tower(3, _EffType::Multiplier, {4});
    some.effect.stats.hp = 2;
    some.effect.stats.cost = {0.5f};
    // Named ids too far apart for the lookup table.
    Perk far = Tower(4, _EffType::Multiplier, {100000});
    far.effect.stats.hp = 3;
    Manager({all, none, some, far}, 10);
    for (int id : {1, 2, 3, 4}) {
        ASSERT_TRUE(Buy(id));
    }
    // The queries run while this array is filled, so it has to come after the purchases. The last
    // argument is the start value of the fold: dodge gives 0.5 + 0.25 = 0.75, and hp for tower 4
    // gives 0 + 3 as a modifier and 1 * 2 as a multiplier.
    struct Case {
        const char* name;
        float got, want;
    } cases[] = {
        {"mod, named tower", PerkManager::GetModUnitHP(4, 0), 3},
        {"mod, any id", PerkManager::GetModUnitHP(99, 0), 3},
        {"mod, a creep's key", PerkManager::GetModUnitHP(-7, 0), 3},
        {"mod adds to the start value", PerkManager::GetModUnitDodge(5, 0.5f), 0.75f},
        {"mul, named tower", PerkManager::GetMulUnitHP(4, 1), 2},
        {"mul, not named", PerkManager::GetMulUnitHP(5, 1), 1},
        {"mul, a far id", PerkManager::GetMulUnitHP(100000, 1), 3},
        {"untouched stat", PerkManager::GetModUnitSH(4, 0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(c.got, c.want);
    }
    // Tower 4 folds the neutral 1 with 0.5. Tower 5 is not named by that perk and keeps the
    // neutral entry, 1 for factors and 0 for addends.
    EXPECT_EQ(PerkManager::GetMulUnitCost(4), std::vector<float>{0.5f});
    EXPECT_EQ(PerkManager::GetMulUnitCost(5), std::vector<float>{1});
    EXPECT_EQ(PerkManager::GetModUnitCost(5), std::vector<float>{0});
}

TEST_F(PerkTest, TheLaterOverridePerkDecidesTheOnHitList) {
    Perk first = Tower(1, _EffType::Modifier, {4});
    first.effect.stats.overrideExistingEffect = true;
    first.effect.stats.effectOnHitIDList = {1};
    // The kind differs from the first perk on purpose: overrides compete with each other whether
    // they are modifiers or multipliers.
    Perk second = Tower(2, _EffType::Multiplier, {4});
    second.effect.stats.overrideExistingEffect = true;
    second.effect.stats.effectOnHitIDList = {2, 3};
    Perk appendA = Tower(3, _EffType::Modifier, {4});
    appendA.effect.stats.effectOnHitIDList = {5};
    Perk appendB = Tower(5, _EffType::Modifier, {4});
    appendB.effect.stats.effectOnHitIDList = {6};
    Manager({first, second, appendA, appendB}, 10);
    // Bought second first: the one bought later wins, whatever its place in the list.
    for (int id : {2, 1, 5, 3}) {
        ASSERT_TRUE(Buy(id));
    }
    // Perk 2 sets {2, 3}, then perk 1, bought after it, replaces the whole list with {1}; the
    // lists are not merged.
    EXPECT_EQ(PerkManager::GetUnitOverrideOnHitEff(4), std::vector<int>{1});
    // No perk names tower 8, so the caller's own list comes back.
    EXPECT_EQ(PerkManager::GetUnitOverrideOnHitEff(8, std::vector<int>{9}), std::vector<int>{9});
    // The caller's entry stays in front, then 6 from perk 5 and 5 from perk 3, because perk 5 was
    // bought first.
    EXPECT_EQ(PerkManager::GetUnitAppendOnHitEff(4, std::vector<int>{0}), (std::vector<int>{0, 6, 5}));
    // With neither a start list nor a matching perk the answer is no value, which differs from an
    // empty list.
    EXPECT_FALSE(PerkManager::GetUnitAppendOnHitEff(8).has_value());
}

TEST_F(PerkTest, GlobalAndKillAddendsComeBeforeTheFactors) {
    Perk global = MakePerk(1, _PerkType::RscGain);
    global.gain = 2;
    Perk kill = MakePerk(2, _PerkType::RscGainCreepDestroyed);
    kill.gain = 1.9f; // truncated
    Perk factor = MakePerk(3, _PerkType::RscGainCreepDestroyed, _EffType::Multiplier);
    factor.gain = 1.5f;
    factor.gainList = {2};
    Manager({global, kill, factor}, 10);
    ASSERT_TRUE(Buy(1));
    ASSERT_TRUE(Buy(2));
    std::vector<float> reward{5};
    // 5 + 2 from the global perk + 1 from the kill perk, whose 1.9 loses its fraction, makes 8.
    EXPECT_EQ(PerkManager::ApplyRscGainCreepKilled(reward), std::vector<float>{8});
    ASSERT_TRUE(Buy(3));
    // Filled afresh, so the next result does not depend on what the previous call did to its
    // argument.
    reward = {5};
    // The addends go in first, then the perk's gain and its per-resource factor: (5 + 2 + 1) * 1.5
    // * 2 = 24.
    EXPECT_EQ(PerkManager::ApplyRscGainCreepKilled(reward), std::vector<float>{24});
    // Other sources see the global addend only.
    std::vector<float> wave{5};
    EXPECT_EQ(PerkManager::ApplyRscGainWaveCleared(wave), std::vector<float>{7});
}

TEST_F(PerkTest, AStunFlagModifierMakesMatchingEffectsStun) {
    const ZORV::Effect* slow = ZORV::EffectCatalogue::GetPrefab(1);
    const ZORV::Effect* other = ZORV::EffectCatalogue::GetPrefab(0);
    ASSERT_NE(slow, nullptr);
    ASSERT_NE(other, nullptr);
    // Guards the test itself: if the catalogue's effect stunned already, the stun check after the
    // purchase would prove nothing.
    ASSERT_FALSE(slow->stun);
    Perk freeze = MakePerk(1, _PerkType::ModifyEffect);
    freeze.effectPIDList = {1};
    freeze.effect.stun = true;
    freeze.effect.duration = 0.5f;
    Perk longer = MakePerk(2, _PerkType::ModifyEffect, _EffType::Multiplier);
    longer.effectPIDList = {1};
    longer.effect.duration = 2;
    Manager({freeze, longer}, 10);
    // Being in the manager's list is not enough; the perk has no influence until it is bought.
    EXPECT_FALSE(slow->ModifyWithPerk().stun);
    ASSERT_TRUE(Buy(1));
    ASSERT_TRUE(Buy(2));
    // Returns an altered copy. A duration of 2, for example, would become (2 + 0.5) * 2 = 5,
    // whereas multiplying first would give 4.5.
    const ZORV::Effect e = slow->ModifyWithPerk();
    EXPECT_TRUE(e.stun);
    // The modifiers first, then the multipliers.
    EXPECT_FLOAT_EQ(e.duration, (slow->duration + 0.5f) * 2);
    // Fields the perks leave neutral come through unchanged.
    EXPECT_FLOAT_EQ(e.stats.speed, slow->stats.speed);
    EXPECT_FALSE(other->ModifyWithPerk().stun);
    EXPECT_FLOAT_EQ(other->ModifyWithPerk().duration, other->duration);
    // The catalogue's own record is not changed.
    EXPECT_FALSE(slow->stun);
}

TEST_F(PerkTest, UnlockedUpgradesFoldOverThePerksUpToTheCount) {
    Perk a = MakePerk(1, _PerkType::UnlockTowerUpgrade);
    a.towerPIDList = {4};
    a.towerUpgradeList = {1, 2};
    Perk b = MakePerk(2, _PerkType::UnlockTowerUpgrade);
    b.applyToAll = true;
    b.towerUpgradeList = {3};
    Perk other = MakePerk(3, _PerkType::UnlockTowerUpgrade);
    other.towerPIDList = {5};
    other.towerUpgradeList = {7};
    Manager({a, b, other}, 10);
    for (int id : {1, 2, 3}) {
        ASSERT_TRUE(Buy(id));
    }
    // The count limits what each perk contributes, not the total: one entry of {1, 2} from the
    // first perk and one of {3} from the second.
    EXPECT_EQ(PerkManager::GetTowerUpgradeUnlockedList(4, 1), (std::vector<int>{1, 3}));
    // A count larger than a perk's list simply takes the whole list.
    EXPECT_EQ(PerkManager::GetTowerUpgradeUnlockedList(4, 5), (std::vector<int>{1, 2, 3}));
    // The apply-to-all perk was bought before the one naming tower 5, so its 3 comes ahead of 7.
    EXPECT_EQ(PerkManager::GetTowerUpgradeUnlockedList(5, 5), (std::vector<int>{3, 7}));
}

TEST_F(PerkTest, IdsWithoutAPerkInTheSceneAreSkipped) {
    Perk hp = Tower(1, _EffType::Modifier, {4});
    hp.effect.stats.hp = 3;
    Perk unbought = Tower(2, _EffType::Modifier, {4});
    unbought.effect.stats.hp = 5;
    Manager({hp, unbought}, 10);
    // Ids left by another scene, and a bought perk's id twice over.
    PerkManager::AddUnitPerkID(77);
    PerkManager::AddPerkPerkID(78);
    PerkManager::AddTowerUpgradePerkID(79);
    PerkManager::AddEffectPerkID(80);
    // Listed but not bought: its queries are not bound.
    PerkManager::AddUnitPerkID(2);
    // Id 77 has no perk in this scene and perk 2 is not bought, so the start value is returned as
    // it is.
    EXPECT_FLOAT_EQ(PerkManager::GetModUnitHP(4, 0), 0);
    EXPECT_FLOAT_EQ(PerkManager::GetPerkCostMul(1, 1), 1);
    EXPECT_TRUE(PerkManager::GetTowerUpgradeUnlockedList(4, 2).empty());
    EXPECT_FALSE(PerkManager::HasEffectPerksFor(0));
    ASSERT_TRUE(Buy(1));
    // Perk 1 adds its 3 despite the stray ids around it; counting the unbought perk 2 as well
    // would give 8.
    EXPECT_FLOAT_EQ(PerkManager::GetModUnitHP(4, 0), 3);
}

} // namespace
} // namespace perk_test
