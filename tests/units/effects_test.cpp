// Effect stacking, refresh, immunity and expiry, and the totals rebuilt from the active list.
#include "unit_fixture.h"

using namespace unit_test;
using ZORV::_EffType;
using ZORV::Effect;

namespace {
Effect Slow(int prefabID, float mul, float duration) {
    Effect e = MakeEffect(prefabID, _EffType::Multiplier);
    e.stats.speed = mul;
    e.duration = duration;
    return e;
}
} // namespace

struct EffectStacking : UnitTest {
    ZORV::UnitCreep* creep = nullptr;
    ZORV::UnitTower* towerA = nullptr;  // kind 1
    ZORV::UnitTower* towerA2 = nullptr; // another of kind 1
    ZORV::UnitTower* towerB = nullptr;  // kind 2
    void SetUp() override {
        creep = Creep("c", [](ZORV::UnitCreep& c) { c.statsList[0].speed = 4; });
        auto kind = [](int id) { return [id](ZORV::UnitTower& t) { t.prefabID = id; }; };
        towerA = Tower("A", ZORV::_TowerType::Turret, kind(1));
        towerA2 = Tower("A2", ZORV::_TowerType::Turret, kind(1));
        towerB = Tower("B", ZORV::_TowerType::Turret, kind(2));
    }
    Effect From(const ZORV::Unit& src, Effect e) {
        e.SetType(0, src);
        return e;
    }
};

TEST_F(EffectStacking, SimilarSourcesRefreshOneEffectAndOtherKindsAddTheirOwn) {
    creep->ApplyEffect(From(*towerA, Slow(5, 0.5f, 2)));
    Steps(25); // 0.5 s
    EXPECT_NEAR(creep->allEffectList[0].durationRemain, 1.5f, 1e-4);
    creep->ApplyEffect(From(*towerA, Slow(5, 0.5f, 2)));
    ASSERT_EQ(creep->allEffectList.size(), 1u);
    EXPECT_FLOAT_EQ(creep->allEffectList[0].durationRemain, 2);
    creep->ApplyEffect(From(*towerA2, Slow(5, 0.5f, 2)));
    EXPECT_EQ(creep->allEffectList.size(), 1u) << "same kind and level of tower: the same source";
    EXPECT_FLOAT_EQ(creep->GetSpeed(), 2);
    creep->ApplyEffect(From(*towerB, Slow(5, 0.5f, 2)));
    EXPECT_EQ(creep->allEffectList.size(), 2u);
    EXPECT_FLOAT_EQ(creep->GetSpeed(), 1);
}

TEST_F(EffectStacking, StackableEffectsCountEveryCopyAndImmunityIgnoresAll) {
    Effect haste = From(*towerA, MakeEffect(6, _EffType::Modifier));
    haste.stackable = true;
    haste.stats.speed = 1;
    haste.duration = 5;
    for (int i = 0; i < 3; ++i) {
        creep->ApplyEffect(haste);
    }
    EXPECT_EQ(creep->allEffectList.size(), 3u);
    EXPECT_FLOAT_EQ(creep->GetSpeed(), 7);

    creep->effectImmunityList = {5};
    creep->ApplyEffect(From(*towerB, Slow(5, 0.1f, 5)));
    EXPECT_EQ(creep->allEffectList.size(), 3u);
    EXPECT_FLOAT_EQ(creep->GetSpeed(), 7);
}

TEST_F(EffectStacking, ExpiryRebuildsTheTotalsForStunSlowAndDamageOverTime) {
    creep->statsList[0].armorType = 1; // pierce damage at half
    creep->statsList[0].hp = 100;
    creep->hp = 100;
    Effect stun = From(*towerA, MakeEffect(7, _EffType::Multiplier));
    stun.stun = true;
    stun.duration = 0.1f;
    Effect dot = From(*towerB, MakeEffect(8, _EffType::Modifier));
    dot.stats.hpRate = -10;
    dot.stats.damageType = 1;
    dot.duration = 1;
    creep->ApplyEffect(stun);
    creep->ApplyEffect(dot);
    // Effects of one source stamp refresh each other whatever they are, so the slow comes from a third kind.
    auto* towerC = Tower("C", ZORV::_TowerType::Turret, [](ZORV::UnitTower& t) { t.prefabID = 3; });
    creep->ApplyEffect(From(*towerC, Slow(9, 0.25f, 0.5f)));
    EXPECT_TRUE(creep->IsStunned());
    EXPECT_FLOAT_EQ(creep->GetEffHPRate(), -5);
    EXPECT_FLOAT_EQ(creep->GetSpeed(), 1);

    Steps(5); // 0.1 s: the stun is over
    EXPECT_FALSE(creep->IsStunned());
    Steps(20); // 0.5 s in all: the slow is over
    EXPECT_FLOAT_EQ(creep->GetSpeed(), 4);
    Steps(26); // just past 1 s: the damage over time is over after 5 hit points
    EXPECT_TRUE(creep->allEffectList.empty());
    EXPECT_NEAR(creep->hp, 95, 0.06);
    EXPECT_FLOAT_EQ(creep->activeEffectMod.stats.hpRate, 0);
    EXPECT_FLOAT_EQ(creep->activeEffectMul.stats.speed, 1);
}

TEST_F(EffectStacking, AStunnedCreepNeitherMovesNorShoots) {
    ZORV::StraightRoute route({{0, 0, 0}, {10, 0, 0}});
    creep->pathOffsetMode = ZORV::_PathOffsetMode::None;
    creep->Init(0, &route, 0, 0, true, false);
    Steps(5);
    float x = creep->GetPos().x;
    EXPECT_GT(x, 0);
    Effect stun = From(*towerA, MakeEffect(7, _EffType::Multiplier));
    stun.stun = true;
    stun.duration = 0.2f;
    creep->ApplyEffect(stun);
    Steps(5);
    EXPECT_FLOAT_EQ(creep->GetPos().x, x);
    Steps(10);
    EXPECT_GT(creep->GetPos().x, x);
}
