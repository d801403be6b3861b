// Attack records and their delivery: damage table, rounding, crits, shields, misses, heals and splash.
#include <cmath>
#include <limits>

#include "core/zorv.h"
#include "unit_fixture.h"
#include "units/attack_info.h"
#include "units/damage_table.h"

using namespace unit_test;
using ZORV::AttackInfo;
using ZORV::Stats;

namespace {
// Builds an attacker and a target with hand-set stats, makes an AttackInfo from them and checks
// the record itself or what ApplyAttack does to the target. A record can also be made from a bare
// number, where a negative one heals. Chance is mostly taken out: SetDamage with equal bounds
// fixes the damage, and crit chances are 0 or 1. The dodge test is the one that measures a
// frequency over many rolls.
void SetDamage(Stats& s, float lo, float hi) {
    s.damageMin = lo;
    s.damageMax = hi;
}
} // namespace

TEST_F(UnitTest, DamageFollowsTheArmourAgainstDamageTable) {
    // With a base damage of 10 the listed factors are 0.5, 2 and 0.25, as in 10 x 0.25 = 2.5 for
    // armour 2 against damage 0. A pair without an entry counts as factor 1 and leaves 10.
    struct Case {
        int armor, dmgType;
        float want;
    } cases[] = {
        {0, 0, 10},  {1, 1, 5},  {1, 2, 20}, {2, 0, 2.5f}, // listed factors
        {2, 1, 10},                                        // armour row shorter than the damage list
        {5, 0, 10},  {1, 7, 10},                           // past the end of the table
        {-1, 1, 10},                                       // a negative armour reads as row 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "armour " << c.armor << " damage " << c.dmgType);
        auto* src = Make("src", [&](TestUnit& t) {
            SetDamage(t.statsList[0], 10, 10);
            t.statsList[0].damageType = c.dmgType;
        });
        auto* tgt = Make("tgt", [&](TestUnit& t) { t.statsList[0].armorType = c.armor; });
        AttackInfo a(src, tgt, true);
        EXPECT_FLOAT_EQ(a.damage, c.want);
        EXPECT_TRUE(a.hit);
    }
}

TEST_F(UnitTest, DamageRoundsHalvesToEvenBeforeCritAndReduction) {
    // Rounding comes first: 2.5 becomes 2 and a double crit makes 4, not 5. 3.5 becomes 4, a
    // triple crit makes 12 and half reduction leaves 6, where the unrounded value would give 5.25.
    struct Case {
        float dmg, critChance, critMul, reduc, want;
    } cases[] = {
        {3.5f, 0, 0, 0, 4}, {2.5f, 0, 0, 0, 2}, {2.5f, 1, 2, 0, 4}, {3.5f, 1, 3, 0.5f, 6}, {4, 0, 0, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dmg << " crit " << c.critChance << " reduc " << c.reduc);
        auto* src = Make("src", [&](TestUnit& t) {
            SetDamage(t.statsList[0], c.dmg, c.dmg);
            t.statsList[0].critChance = c.critChance;
            t.statsList[0].critMultiplier = c.critMul;
        });
        auto* tgt = Make("tgt", [&](TestUnit& t) { t.statsList[0].dmgReduc = c.reduc; });
        AttackInfo a(src, tgt, false);
        // The chance is either 0 or 1, so the outcome is certain and can be compared directly.
        EXPECT_EQ(a.critical, c.critChance > 0);
        EXPECT_FLOAT_EQ(a.damage, c.want);
    }
}

TEST_F(UnitTest, CritAgainstACritImmuneTargetIsNoCritNotZeroDamage) {
    auto* src = Make("src", [](TestUnit& t) {
        SetDamage(t.statsList[0], 6, 6);
        t.statsList[0].critChance = 1;
        t.statsList[0].critMultiplier = 3;
    });
    // An infinite crit reduction outweighs the source's certain crit, whatever its chance is.
    auto* immune =
        Make("tgt", [](TestUnit& t) { t.statsList[0].critReduc = std::numeric_limits<float>::infinity(); });
    for (int i = 0; i < 20; ++i) {
        AttackInfo a(src, immune, false);
        EXPECT_FALSE(a.critical);
        // The multiplier stays 0 on a normal hit and must not be used as a factor then, or the 6
        // damage would turn into 0.
        EXPECT_FLOAT_EQ(a.critMultiplier, 0);
        EXPECT_FLOAT_EQ(a.damage, 6);
    }
    auto* plain = Make("tgt2");
    // The same source against a target without crit reduction does 6 x 3 = 18, which proves that
    // the immunity and not the source prevented the crit.
    EXPECT_FLOAT_EQ(AttackInfo(src, plain, false).damage, 18);
}

TEST_F(UnitTest, HitChanceMinusDodgeDecidesAndEffectsApplyEvenOnAMiss) {
    // The attack names its effect by id 3, so the catalogue has to hold that id before the attacks
    // are made.
    ZORV::EffectCatalogue::Set({MakeEffect(3, ZORV::_EffType::Multiplier)});
    auto* src = Make("src", [](TestUnit& t) {
        // 0.2 against a dodge of 0.3 leaves less than nothing, so the 30 attacks below are certain
        // to miss.
        t.statsList[0].hit = 0.2f;
        t.statsList[0].effectOnHitIDList = {3};
    });
    auto* tgt = Make("tgt", [](TestUnit& t) {
        t.statsList[0].dodge = 0.3f;
        t.statsList[0].hp = 50;
    });
    // The unit's current hit points are separate from the full value in its stats and are set on
    // their own.
    tgt->hp = 50;
    for (int i = 0; i < 30; ++i) {
        AttackInfo a(src, tgt, false);
        EXPECT_FALSE(a.hit);
        tgt->ApplyAttack(a);
    }
    EXPECT_FLOAT_EQ(tgt->hp, 50);
    ASSERT_EQ(tgt->allEffectList.size(), 1u); // one non-stackable effect, refreshed
    EXPECT_EQ(tgt->allEffectList[0].prefabID, 3);

    // Hit chance 1 against dodge 0.3 lands about 70 % of the time.
    src->statsList[0].hit = 1;
    int hits = 0;
    for (int i = 0; i < 2000; ++i) {
        hits += AttackInfo(src, tgt, false).hit ? 1 : 0;
    }
    // For 2000 rolls at 0.7 the standard deviation is about 0.01, so the tolerance is close to
    // four of them: wide enough for chance, narrow enough to notice a wrong formula.
    EXPECT_NEAR(hits / 2000.0, 0.7, 0.04);
}

TEST_F(UnitTest, ShieldAbsorbsBeforeHitPointsAndStaggersItsRegeneration) {
    // Damage beyond the shield goes on to the hit points: shield 3 against 5 leaves 2, so 10 drops
    // to 8. A shield of 8 takes the whole 5 and keeps 3.
    struct Case {
        float sh, dmg, wantSH, wantHP;
    } cases[] = {{3, 5, 0, 8}, {8, 5, 3, 10}, {0, 4, 0, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "shield " << c.sh << " damage " << c.dmg);
        auto* tgt = Make("tgt", [](TestUnit& t) {
            t.statsList[0].hp = 10;
            t.statsList[0].shStagger = 3;
        });
        tgt->hp = 10;
        tgt->sh = c.sh;
        // Cleared first, so the 3 read afterwards comes from the attack; the last case shows that
        // this happens with no shield left to hit.
        tgt->shStagger = 0;
        tgt->ApplyAttack(AttackInfo(c.dmg));
        EXPECT_FLOAT_EQ(tgt->sh, c.wantSH);
        EXPECT_FLOAT_EQ(tgt->hp, c.wantHP);
        EXPECT_FLOAT_EQ(tgt->shStagger, 3);
    }
}

TEST_F(UnitTest, KillingBlowCallsDestroyedOnceAndAGoneUnitTakesNothing) {
    auto* tgt = Make("tgt", [](TestUnit& t) { t.statsList[0].hp = 5; });
    tgt->hp = 5;
    tgt->ApplyAttack(AttackInfo(7));
    EXPECT_EQ(tgt->destroyedCalls, 1);
    tgt->ApplyAttack(AttackInfo(7));
    // A heal cannot bring the unit back: the hit points stay at 5 - 7 = -2, neither raised by 3
    // nor cut off at zero.
    tgt->ApplyAttack(AttackInfo(-3));
    EXPECT_EQ(tgt->destroyedCalls, 1);
    EXPECT_FLOAT_EQ(tgt->hp, -2);
}

TEST_F(UnitTest, HealIsCappedAtFullAndShowsTheWholeHeal) {
    std::vector<std::string> texts;
    // The event is static and the handler refers to a local vector, so the subscription has to be
    // removed before the test returns.
    auto token =
        ZORV::ZORV::onTextOverlayE.Subscribe([&](const std::string& t, engine::Vec3) { texts.push_back(t); });
    auto* u = Make("u", [](TestUnit& t) { t.statsList[0].hp = 10; });
    u->hp = 8;
    // From 8 of 10 the heal of 5 restores just 2, but the overlay text still says +5.
    u->ApplyAttack(AttackInfo(-5));
    EXPECT_FLOAT_EQ(u->hp, 10);
    u->ApplyAttack(AttackInfo(4));
    // A record made from a number counts as a hit by default, so the miss is set by hand. It shows
    // a text and leaves the 6 hit points alone.
    AttackInfo miss(3);
    miss.hit = false;
    u->ApplyAttack(miss);
    ZORV::ZORV::onTextOverlayE.Unsubscribe(token);
    EXPECT_EQ(texts, (std::vector<std::string>{"+5", "4", "missed"}));
    EXPECT_FLOAT_EQ(u->hp, 6);
}

TEST_F(UnitTest, TowerSplashHitsEveryOtherCreepAroundOnceWithoutSplashingAgain) {
    auto* tower = Tower("Cannon", ZORV::_TowerType::AOE, [](ZORV::UnitTower& t) {
        SetDamage(t.statsList[0], 2, 2);
        t.statsList[0].aoeRange = 1.5f;
    });
    auto mk = [&](const char* n, float x) {
        return Creep(n, [](ZORV::UnitCreep& c) { c.statsList[0].hp = 20; }, {x, 0, 5});
    };
    // Distances from the primary target are 1, 1.2 and 3, so the splash range of 1.5 takes in the
    // first two and leaves out the third.
    auto* primary = mk("primary", 0);
    auto* near1 = mk("near1", 1);
    auto* near2 = mk("near2", -1.2f);
    auto* far = mk("far", 3);
    // One attack costs the primary and both neighbours exactly 2. If a splash hit splashed in
    // turn, the primary would be hit again and end below 18.
    primary->ApplyAttack(AttackInfo(tower, primary, true));
    EXPECT_FLOAT_EQ(primary->hp, 18);
    EXPECT_FLOAT_EQ(near1->hp, 18);
    EXPECT_FLOAT_EQ(near2->hp, 18);
    EXPECT_FLOAT_EQ(far->hp, 20);

    // Attacks from creeps never splash.
    auto* creepSrc = Creep("src",
                           [](ZORV::UnitCreep& c) {
                               SetDamage(c.statsList[0], 2, 2);
                               c.statsList[0].aoeRange = 5;
                           },
                           {0, 0, 20});
    // The creep's range of 5 would reach the others too; the primary falls to 16 while near1 keeps
    // its 18.
    primary->ApplyAttack(AttackInfo(creepSrc, primary, true));
    EXPECT_FLOAT_EQ(primary->hp, 16);
    EXPECT_FLOAT_EQ(near1->hp, 18);
}
