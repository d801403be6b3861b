// Effect stacking, refresh, immunity and expiry, and the totals rebuilt from the active list.
#include "unit_fixture.h"

using namespace unit_test;
using ZORV::_EffType;
using ZORV::Effect;

namespace {
// The speed stat of a multiplier is a factor, so 0.5 halves the speed. The effect still has no
// source here, so tests pass it through From before applying it.
Effect Slow(int prefabID, float mul, float duration) {
    Effect e = MakeEffect(prefabID, _EffType::Multiplier);
    e.stats.speed = mul;
    e.duration = duration;
    return e;
}
} // namespace

// A creep of base speed 4 and three towers to act as sources. The kind is the tower's prefabID, so
// towerA and towerA2 are separate objects that count as one source, while towerB counts as
// another.
struct EffectStacking : UnitTest {
    ZORV::UnitCreep* creep = nullptr;
    ZORV::UnitTower* towerA = nullptr;  // kind 1
    ZORV::UnitTower* towerA2 = nullptr; // another of kind 1
    ZORV::UnitTower* towerB = nullptr;  // kind 2
    void SetUp() override {
        creep = Creep("c", [](ZORV::UnitCreep& c) { c.statsList[0].speed = 4; });
        // The inner lambda copies id, because the parameter is gone by the time Tower runs the
        // setup.
        auto kind = [](int id) { return [id](ZORV::UnitTower& t) { t.prefabID = id; }; };
        towerA = Tower("A", ZORV::_TowerType::Turret, kind(1));
        towerA2 = Tower("A2", ZORV::_TowerType::Turret, kind(1));
        towerB = Tower("B", ZORV::_TowerType::Turret, kind(2));
    }
    // Stamps a copy with its source. The first argument is 0 for every tower, so in these tests
    // only the tower's kind tells two stamps apart.
    Effect From(const ZORV::Unit& src, Effect e) {
        e.SetType(0, src);
        return e;
    }
};

TEST_F(EffectStacking, SimilarSourcesRefreshOneEffectAndOtherKindsAddTheirOwn) {
    creep->ApplyEffect(From(*towerA, Slow(5, 0.5f, 2)));
    Steps(25); // 0.5 s
    // One step is 0.02 s, so 25 steps take 0.5 s off the 2 s. The tolerance absorbs the rounding
    // of 25 subtractions.
    EXPECT_NEAR(creep->allEffectList[0].durationRemain, 1.5f, 1e-4);
    creep->ApplyEffect(From(*towerA, Slow(5, 0.5f, 2)));
    ASSERT_EQ(creep->allEffectList.size(), 1u);
    EXPECT_FLOAT_EQ(creep->allEffectList[0].durationRemain, 2);
    creep->ApplyEffect(From(*towerA2, Slow(5, 0.5f, 2)));
    EXPECT_EQ(creep->allEffectList.size(), 1u) << "same kind and level of tower: the same source";
    // Three applications still give 4 * 0.5 = 2. Had each one counted, the speed would be 4 *
    // 0.125 = 0.5.
    EXPECT_FLOAT_EQ(creep->GetSpeed(), 2);
    creep->ApplyEffect(From(*towerB, Slow(5, 0.5f, 2)));
    EXPECT_EQ(creep->allEffectList.size(), 2u);
    // Multipliers from different sources multiply: 4 * 0.5 * 0.5 = 1.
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
    // Modifiers add to the base instead of scaling it: 4 + 3 * 1 = 7.
    EXPECT_FLOAT_EQ(creep->GetSpeed(), 7);

    // The immunity list holds effect prefab IDs, and 5 is the ID given to the slow below. If the
    // slow got through, the speed would drop to 0.7.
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
    // The rate of -10 is halved by the armour, so the creep loses 5 hit points per second.
    EXPECT_FLOAT_EQ(creep->GetEffHPRate(), -5);
    EXPECT_FLOAT_EQ(creep->GetSpeed(), 1);

    Steps(5); // 0.1 s: the stun is over
    EXPECT_FALSE(creep->IsStunned());
    Steps(20); // 0.5 s in all: the slow is over
    EXPECT_FLOAT_EQ(creep->GetSpeed(), 4);
    // 5 + 20 + 26 steps make 1.02 s, one step beyond the duration, so rounding in the countdown
    // cannot leave the effect alive.
    Steps(26); // just past 1 s: the damage over time is over after 5 hit points
    EXPECT_TRUE(creep->allEffectList.empty());
    // One step of damage is 5 * 0.02 = 0.1, so a tolerance of 0.06 still catches a single tick too
    // many or too few.
    EXPECT_NEAR(creep->hp, 95, 0.06);
    // With the list empty the totals return to their neutral values, 0 for the sums and 1 for the
    // factors. A leftover would distort the next effect applied.
    EXPECT_FLOAT_EQ(creep->activeEffectMod.stats.hpRate, 0);
    EXPECT_FLOAT_EQ(creep->activeEffectMul.stats.speed, 1);
}

TEST_F(EffectStacking, AStunnedCreepNeitherMovesNorShoots) {
    ZORV::StraightRoute route({{0, 0, 0}, {10, 0, 0}});
    creep->pathOffsetMode = ZORV::_PathOffsetMode::None;
    creep->Init(0, &route, 0, 0, true, false);
    Steps(5);
    float x = creep->GetPos().x;
    // Shows that the creep was walking before the stun. Without this, the equality below would
    // also hold for a creep that never moves.
    EXPECT_GT(x, 0);
    Effect stun = From(*towerA, MakeEffect(7, _EffType::Multiplier));
    stun.stun = true;
    stun.duration = 0.2f;
    creep->ApplyEffect(stun);
    Steps(5);
    EXPECT_FLOAT_EQ(creep->GetPos().x, x);
    // The stun lasts 10 steps and 5 have passed, so about half of these 10 are free for walking.
    Steps(10);
    EXPECT_GT(creep->GetPos().x, x);
}

// Effects move through the active and spare lists of a unit; a move must carry every field.
TEST(EffectMove, CarriesEveryFieldAndLeavesTheSourceUsable) {
    Effect e;
    e.prefabID = 7;
    e.instanceID = 3;
    e.icon = "icon_effect_with_a_long_name";
    e.name = "A name longer than the short-string buffer";
    e.desp = "[en]A description long enough to live on the heap[/en]";
    e.ID = 2;
    e.srcType = ZORV::_SrcType::Tower;
    e.srcPrefabID = 11;
    e.stackable = true;
    e.duration = 4;
    e.durationRemain = 1.5f;
    e.effType = _EffType::Modifier;
    e.stun = true;
    e.stats.speed = 0.25f;
    e.stats.rscGain = {1, 2};
    e.stats.effectOnHitIDList = {5};
    // Compares exactly the fields filled in above. A field added to Effect needs a value there and
    // a comparison here, or its move goes unchecked.
    auto same = [](const Effect& a, const Effect& b) {
        return a.prefabID == b.prefabID && a.instanceID == b.instanceID && a.icon == b.icon &&
               a.name == b.name && a.desp == b.desp && a.ID == b.ID && a.srcType == b.srcType &&
               a.srcPrefabID == b.srcPrefabID && a.stackable == b.stackable && a.duration == b.duration &&
               a.durationRemain == b.durationRemain && a.effType == b.effType && a.stun == b.stun &&
               a.stats.speed == b.stats.speed && a.stats.rscGain == b.stats.rscGain &&
               a.stats.effectOnHitIDList == b.stats.effectOnHitIDList;
    };
    // Copied before the move, since e can no longer serve as the reference afterwards.
    const Effect want = e;
    Effect moved(std::move(e));
    EXPECT_TRUE(same(moved, want));
    // The target starts with contents of its own, so the assignment has to replace old values and
    // not just fill empty ones.
    Effect target = MakeEffect(1, _EffType::Multiplier);
    target.desp = "the target's own long description, replaced by the move";
    target = std::move(moved);
    EXPECT_TRUE(same(target, want));
    moved = want; // a moved-from effect takes a new value
    EXPECT_TRUE(same(moved, want));
}

// The list shared by a unit's attacks is the one GetEffectOnHit(false) would make now: it is reused while
// nothing changes, made again after a level change or a new catalogue, and an attack keeps the list it got.
TEST_F(UnitTest, SharedOnHitEffectsFollowLevelAndCatalogue) {
    Effect slow = MakeEffect(4, _EffType::Multiplier);
    slow.stats.speed = 0.5f;
    slow.duration = 2;
    Effect burn = MakeEffect(5, _EffType::Modifier);
    burn.stats.hpRate = -3;
    ZORV::EffectCatalogue::Set({slow, burn});
    ZORV::UnitTower* t = Tower("T", ZORV::_TowerType::Turret, [](ZORV::UnitTower& u) {
        u.prefabID = 9;
        // One stats entry per level: level 0 carries effect 4 alone, level 1 carries 4 and 5.
        u.statsList = {ZORV::Stats{}, ZORV::Stats{}};
        u.statsList[0].effectOnHitIDList = {4};
        u.statsList[1].effectOnHitIDList = {4, 5};
    });
    // Builds a new list on each call and compares by index, so a difference in order fails as
    // well.
    auto matchesFresh = [&](const std::vector<Effect>& shared) {
        const std::vector<Effect> fresh = t->GetEffectOnHit(false);
        if (shared.size() != fresh.size()) {
            return false;
        }
        for (size_t i = 0; i < fresh.size(); ++i) {
            const Effect &a = shared[i], &b = fresh[i];
            if (a.prefabID != b.prefabID || a.ID != b.ID || a.srcType != b.srcType ||
                a.srcPrefabID != b.srcPrefabID || a.duration != b.duration ||
                a.stats.speed != b.stats.speed || a.stats.hpRate != b.stats.hpRate) {
                return false;
            }
        }
        return true;
    };
    auto first = t->SharedEffectOnHit();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), 1u);
    EXPECT_TRUE(matchesFresh(*first));
    // This compares the handles, not the contents: an equal list built anew would fail.
    EXPECT_EQ(t->SharedEffectOnHit(), first) << "reused while nothing changed";

    // The level is written directly with no call to announce it, so the next request has to notice
    // the change itself.
    t->level = 1;
    auto second = t->SharedEffectOnHit();
    EXPECT_EQ(second->size(), 2u);
    EXPECT_TRUE(matchesFresh(*second));

    // Changing the local effect reaches the tower only through the Set call that follows.
    slow.duration = 7;
    ZORV::EffectCatalogue::Set({slow, burn});
    auto third = t->SharedEffectOnHit();
    ASSERT_EQ(third->size(), 2u);
    EXPECT_EQ((*third)[0].duration, 7);
    EXPECT_TRUE(matchesFresh(*third));
    // Attacks already rolled keep what they carried.
    EXPECT_EQ(first->size(), 1u);
    // The second list still says 2 where the third says 7, so a refresh must build a new list and
    // leave the one already handed out unedited.
    EXPECT_EQ((*second)[0].duration, 2);
}
