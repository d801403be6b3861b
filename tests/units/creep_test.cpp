// Creeps: walking a route, arrival and lives, death and rewards, sub-units, stat overrides, pooled lives,
// stopping to attack, and the AOE and support functions.
#include "unit_fixture.h"

using namespace unit_test;
using ZORV::BattleHooks;
using ZORV::StraightRoute;
using ZORV::UnitCreep;

namespace {
// Spawns pooled creeps onto short straight routes, advances time with Steps and checks walking,
// arrival, death, rewards, effects and attacks. Creeps report lives, payments and deaths through
// the static BattleHooks; Ledger puts counting callbacks there, and CreepWalk installs them before
// a creep is spawned. Tests usually spawn a creep, set its public fields to reach the wanted
// situation, step the world and then compare the creep's fields with the ledger. A creep's side
// follows from its object name, so the names passed to Spawn matter.
struct Ledger {
    int playerLost = 0, enemyLost = 0, playerGained = 0, reachedCalls = 0, killedCalls = 0, subUnits = 0;
    std::vector<std::pair<std::vector<float>, bool>> paid; // gain, to the enemy
    bool enemyMode = true;
    // The callbacks hold this ledger's address, so it must stay where it is while they are
    // installed. Assigning a fresh Ledger to the same variable zeroes the counts and keeps the
    // callbacks valid.
    void Install() {
        BattleHooks::playerLostLife = [this](int n) { playerLost += n; };
        BattleHooks::enemyLostLife = [this](int n) { enemyLost += n; };
        BattleHooks::playerGainLife = [this](int n) { playerGained += n; };
        // Reads the flag at the time of the call, so changing enemyMode later works without
        // installing again.
        BattleHooks::enemyModeAvailable = [this] { return enemyMode; };
        BattleHooks::gainRsc = [this](const std::vector<float>& g, ZORV::_GainType, bool toEnemy) {
            paid.emplace_back(g, toEnemy);
        };
        BattleHooks::creepDestroyed = [this](UnitCreep*, bool reach) {
            ++(reach ? reachedCalls : killedCalls);
        };
        BattleHooks::subUnitSpawned = [this](UnitCreep*) { ++subUnits; };
    }
};
} // namespace

struct CreepWalk : UnitTest {
    Ledger ledger;
    // Two legs of 2 units each with a right-angled corner at (2, 0, 0), 4 units in total.
    StraightRoute route{{{0, 0, 0}, {2, 0, 0}, {2, 0, 2}}};
    engine::GameObject* tmpl = nullptr;
    void SetUp() override {
        ledger.Install();
        // Has to run before the first Spawn, which takes its objects from the pool.
        ZORV::ObjectPoolManager::Init();
        tmpl = eng.world().CreateTemplate("creep");
        auto* c = tmpl->AddComponent<UnitCreep>();
        // Without a sideways offset the creep walks exactly on the route, so the tests can compare
        // plain coordinates.
        c->pathOffsetMode = ZORV::_PathOffsetMode::None;
        c->statsList[0].hp = 10;
        c->statsList[0].speed = 5;
        c->rscGainOnDestroyed = {7};
    }
    // Gives the pooled object a name on each use, since a reused object may come from an earlier
    // life under another name, and then starts the new life with Init.
    UnitCreep* Spawn(const std::string& name) {
        engine::GameObject* obj = ZORV::ObjectPoolManager::Spawn(tmpl, {}, engine::Quat::Identity());
        obj->SetName(name);
        auto* c = obj->GetComponent<UnitCreep>();
        c->Init(0, &route, 0, 0, true, false);
        return c;
    }
};

TEST_F(CreepWalk, APointWithinFiveHundredthsCountsAsReached) {
    auto* c = Spawn("orange");
    // 0.04 is inside the reach distance of 0.05. The step that notices this moves the index on but
    // not the creep, hence the unchanged 0.04 below.
    c->transform().SetPosition({0.04f, 0, 0});
    c->subWpIdx = 0;
    Steps(1);
    EXPECT_EQ(c->wpIdx, 1) << "0.04 away: reached, on to the next waypoint";
    EXPECT_FLOAT_EQ(c->GetPos().x, 0.04f);
    // 0.0501 is just outside, so this step walks. It ends on the point instead of overshooting,
    // and the index waits for a later step.
    c->transform().SetPosition({2 - 0.0501f, 0, 0});
    Steps(1);
    EXPECT_EQ(c->wpIdx, 1) << "0.05 away: still walking";
    EXPECT_NEAR(c->GetPos().x, 2, 1e-5);
}

TEST_F(CreepWalk, ReachingTheEndTakesLivesFromTheRightSide) {
    struct Case {
        const char* name;
        bool enemyMode;
        int playerLost, enemyLost;
    } cases[] = {{"orange_tank", true, 2, 0},
                 {"blue_tank", true, 0, 2},
                 {"blue_tank", false, 0, 0},
                 {"Blue_tank", true, 2, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.name << " enemy side " << k.enemyMode);
        // This also sets enemyMode back to true, so the case's own value has to be assigned
        // afterwards.
        ledger = Ledger{};
        ledger.enemyMode = k.enemyMode;
        ledger.Install();
        auto* c = Spawn(k.name);
        c->lifeLostOnDestination = 2;
        Steps(60); // 4 units at 5/s
        EXPECT_EQ(ledger.playerLost, k.playerLost);
        EXPECT_EQ(ledger.enemyLost, k.enemyLost);
        EXPECT_EQ(ledger.reachedCalls, 1);
        EXPECT_FALSE(c->gameObject().activeSelf()) << "back in the pool";
    }
}

TEST_F(CreepWalk, AnArrivedCreepCanNoLongerBeKilledOrCountedTwice) {
    auto* c = Spawn("orange");
    // Arrive with a long arrival animation: the creep stays in the scene meanwhile.
    c->path = &route;
    // Placed by hand on the last waypoint, so that ReachDestination can be called directly without
    // walking the route.
    c->wpIdx = 2;
    c->transform().SetPosition({2, 0, 2});
    c->subPath = route.waypoints[2];
    c->ReachDestination();
    ASSERT_TRUE(c->arrived);
    // Put back into the scene by hand, in the place of an arrival animation that would keep it
    // there.
    c->gameObject().SetActive(true);
    EXPECT_TRUE(c->IsDestroyed());
    // 100 damage against 10 hit points would kill a living creep; an arrived one counts as
    // destroyed already, so nothing is taken or paid.
    c->ApplyAttack(ZORV::AttackInfo(100));
    EXPECT_GT(c->hp, 0);
    EXPECT_EQ(ledger.killedCalls, 0);
    EXPECT_EQ(ledger.reachedCalls, 1);
    EXPECT_TRUE(ledger.paid.empty());
}

TEST_F(CreepWalk, DeathPaysTheOtherSideAndMayRestoreThePlayersLives) {
    struct Case {
        // "creep_blue" has the marker at its end, so the side does not depend on the name starting
        // with it. The reward goes to the opponent of the dead creep's side.
        const char* name;
        bool toEnemy;
    } cases[] = {{"orange_x", false}, {"creep_blue", true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ledger = Ledger{};
        ledger.Install();
        auto* c = Spawn(k.name);
        // A chance of 1 makes the roll certain, so the 3 lives can be expected exactly.
        c->lifeGainedOnDestroyedChance = 1;
        c->lifeGainedOnDestroyed = 3;
        c->ApplyAttack(ZORV::AttackInfo(50));
        ASSERT_EQ(ledger.paid.size(), 1u);
        EXPECT_EQ(ledger.paid[0].first, (std::vector<float>{7}));
        EXPECT_EQ(ledger.paid[0].second, k.toEnemy);
        EXPECT_EQ(ledger.playerGained, 3);
        EXPECT_EQ(ledger.killedCalls, 1);
        EXPECT_TRUE(c->allEffectList.empty());
    }
}

TEST_F(CreepWalk, DeathReleasesSubUnitsThatWalkOnWithScaledStats) {
    engine::GameObject* small = eng.world().CreateTemplate("small");
    auto* sc = small->AddComponent<UnitCreep>();
    sc->statsList[0].hp = 3;
    sc->rscGainOnDestroyed = {1};
    auto* c = Spawn("orange");
    c->spawnOnDestroyed = small;
    c->sodCount = 2;
    // The factors apply to the parent's values: 10 x 0.5 = 5 hit points and 7 x 2 = 14 reward, not
    // the 3 and 1 of the small template. A factor of -1 means no override, so the speed stays the
    // template's own.
    c->sodOverride.mulHP = 0.5f;
    c->sodOverride.mulSpd = -1;
    c->sodOverride.mulRsc = 2;
    // Gets the parent past the first waypoint, so the sub-units can be seen to take over its index
    // 1 instead of starting at 0.
    Steps(10); // on the way to the second point
    c->ApplyAttack(ZORV::AttackInfo(50));
    EXPECT_EQ(ledger.subUnits, 2);
    ASSERT_EQ(route.walkers.size(), 2u);
    for (UnitCreep* s : route.walkers) {
        EXPECT_FLOAT_EQ(s->GetFullHP(), 5) << "half the parent's 10";
        EXPECT_FLOAT_EQ(s->GetSpeed(), 3) << "no speed override: the template's own";
        EXPECT_EQ(s->rscGainOnDestroyed, (std::vector<int>{14}));
        EXPECT_EQ(s->wpIdx, 1);
    }
    Steps(60);
    EXPECT_EQ(ledger.reachedCalls, 2);
}

TEST_F(CreepWalk, StatOverridesPersistOnThePooledObjectUntilReset) {
    auto* c = Spawn("orange");
    // Two overrides in a row check that the template's 10 is what gets remembered. If the second
    // call saved the current value, the reset would return 30.
    c->SetHP(30);
    c->SetHP(40);
    EXPECT_FLOAT_EQ(c->statsList[0].hp, 40);
    c->SetHP(-1);
    EXPECT_FLOAT_EQ(c->statsList[0].hp, 10) << "-1 puts the template's value back";
    c->SetSpeed(9);
    c->ResetSpeed();
    EXPECT_FLOAT_EQ(c->statsList[0].speed, 5);
    std::vector<int> reward{3};
    c->SetRscGainOnDestroy(&reward);
    EXPECT_EQ(c->rscGainOnDestroyed, reward);
    c->ResetRscGainOnDestroy();
    EXPECT_EQ(c->rscGainOnDestroyed, (std::vector<int>{7}));
}

TEST_F(CreepWalk, APooledCreepStartsItsNextLifeCleanAndOldHandlesLetGo) {
    auto* c = Spawn("orange");
    ZORV::Effect slow = MakeEffect(4, ZORV::_EffType::Multiplier);
    slow.stats.speed = 0.5f;
    // Long enough to outlast the creep's death, so an empty effect list later means the new life
    // was cleaned and not that the effect ran out.
    slow.duration = 100;
    c->ApplyEffect(slow);
    // Bound to this life: it must read as empty after reuse, although the object itself is the
    // same and active again.
    engine::Ref<ZORV::Unit> oldLife(c);
    c->ApplyAttack(ZORV::AttackInfo(50));
    ASSERT_FALSE(c->gameObject().activeSelf());
    UnitCreep* again = nullptr;
    // The pool may hand out other idle objects first, so a few spawns are allowed until the dead
    // creep's object returns.
    for (int i = 0; i < 4 && again != c; ++i) {
        again = Spawn("orange2");
    }
    ASSERT_EQ(again, c) << "the pool hands the same object out again";
    EXPECT_EQ(oldLife.get(), nullptr);
    EXPECT_TRUE(again->allEffectList.empty());
    EXPECT_FLOAT_EQ(again->hp, 10);
    EXPECT_FLOAT_EQ(again->GetSpeed(), 5);
}

TEST_F(CreepWalk, ATurretCreepStandsForItsAttackLimitThenWalksPastTargets) {
    // Stands within the creep's range of 5 and has enough hit points to survive, so the stop ends
    // through the attack limit and not through the loss of the target.
    auto* tower = Tower("Gun", ZORV::_TowerType::Turret, [](ZORV::UnitTower& t) { t.statsList[0].hp = 1000; },
                        {1, 0, 1});
    (void)tower;
    auto* c = Spawn("orange");
    c->creepType = ZORV::_CreepType::Turret;
    c->stopToAttack = true;
    c->attackLimitPerStop = 3;
    c->stopToAttackCooldown = 3;
    c->statsList[0].cooldown = 0.1f;
    c->statsList[0].attackRange = 5;
    c->statsList[0].speed = 1;
    // Ready to attack at once, so two steps are enough to find the tower and stop.
    c->cooldown = 0;
    Steps(2);
    float stopX = c->GetPos().x;
    EXPECT_EQ(c->speedMultiplier, 0);
    int steps = 0;
    // Runs until the third attack sets the walking cooldown; the limit of 40 steps keeps a failure
    // from looping forever.
    while (c->stopToAttackCD <= 0 && steps < 40) {
        Steps(1);
        ++steps;
        EXPECT_FLOAT_EQ(c->GetPos().x, stopX) << "stands while attacking";
    }
    ASSERT_GT(c->stopToAttackCD, 0) << "the third attack starts the walking cooldown";
    EXPECT_EQ(c->attackTarget.get(), nullptr);
    Steps(20);
    EXPECT_EQ(c->speedMultiplier, 1);
    EXPECT_GT(c->GetPos().x, stopX) << "walks again";
    EXPECT_EQ(c->attackTarget.get(), nullptr) << "and ignores targets while the walking cooldown runs";
}

TEST_F(CreepWalk, AnAttackLimitOfZeroNeverStartsTheWalkingCooldown) {
    Tower("Gun", ZORV::_TowerType::Turret, [](ZORV::UnitTower& t) { t.statsList[0].hp = 1000; }, {1, 0, 1});
    auto* c = Spawn("orange");
    c->creepType = ZORV::_CreepType::Turret;
    c->stopToAttack = true;
    // Zero means no limit: after 50 steps the creep still stands and still has its target.
    c->attackLimitPerStop = 0;
    c->statsList[0].cooldown = 0.1f;
    c->statsList[0].attackRange = 5;
    Steps(50);
    EXPECT_LE(c->stopToAttackCD, 0);
    EXPECT_NE(c->attackTarget.get(), nullptr);
    EXPECT_EQ(c->speedMultiplier, 0);
}

TEST_F(CreepWalk, AnAoeCreepWithNoTowerInRangeChecksAgainAfterATenth) {
    auto* c = Spawn("orange");
    c->creepType = ZORV::_CreepType::AOE;
    c->statsList[0].attackRange = 1;
    c->statsList[0].cooldown = 2;
    c->cooldown = 0;
    Steps(1);
    // With nothing to hit, the wait is a short 0.1 and not the attack's own 2 seconds.
    EXPECT_FLOAT_EQ(c->cooldown, 0.1f);
    auto* t = Tower(
        "Wall", ZORV::_TowerType::Block, [](ZORV::UnitTower& w) { w.statsList[0].hp = 100; }, c->GetPos());
    t->hp = 100;
    // Enough steps for the 0.1 wait to pass. The attack then lands and starts the full cooldown of
    // 2, of which more than 1.5 is still left.
    Steps(6);
    EXPECT_LT(t->hp, 100);
    EXPECT_GT(c->cooldown, 1.5f);
}

TEST_F(CreepWalk, ASupportCreepBuffsEachOtherCreepOnceAndNeverSupportCreeps) {
    ZORV::Effect haste = MakeEffect(11, ZORV::_EffType::Modifier);
    // A modifier adds its value, so a speed of 0.01 becomes 2.01.
    haste.stats.speed = 2;
    ZORV::EffectCatalogue::Set({haste});
    auto* support = Spawn("support");
    support->creepType = ZORV::_CreepType::Support;
    support->prefabID = 20;
    support->statsList[0].attackRange = 3;
    support->statsList[0].effectOnHitIDList = {11};
    // Almost standing still, so the buffed creep's distance is governed by the test and not by
    // this creep's walk.
    support->statsList[0].speed = 0.01f;
    support->cooldown = 0;
    auto* other = Spawn("other");
    other->statsList[0].speed = 0.01f;
    auto* otherSupport = Spawn("other support");
    otherSupport->creepType = ZORV::_CreepType::Support;
    Steps(30);
    EXPECT_EQ(other->allEffectList.size(), 1u);
    EXPECT_TRUE(support->allEffectList.empty());
    EXPECT_TRUE(otherSupport->allEffectList.empty());
    EXPECT_FLOAT_EQ(other->GetSpeed(), 2.01f);

    other->transform().SetPosition({10, 0, 10}); // out of range: the buff ends at the next effect update
    // Gives the next effect update time to run; the buff and the record of who gave it must both
    // be gone.
    Steps(7);
    EXPECT_TRUE(other->allEffectList.empty());
    EXPECT_TRUE(other->supportSrcList.empty());
}

TEST_F(CreepWalk, OnlyACreepKilledOffItsPathShowsTheDeathEffect) {
    engine::GameObject* fx = eng.world().CreateTemplate("death fx");
    // Counts active root objects by name; the template itself is not among them, as the first
    // expectation of 0 shows.
    auto countFx = [&] {
        int n = 0;
        for (auto* o : eng.world().roots()) {
            n += o->name() == "death fx" && o->activeSelf() ? 1 : 0;
        }
        return n;
    };
    auto* onPath = Spawn("orange");
    onPath->effectDestroyed = fx;
    onPath->ApplyAttack(ZORV::AttackInfo(50));
    EXPECT_EQ(countFx(), 0);
    auto* offPath = Spawn("orange2");
    offPath->effectDestroyed = fx;
    // The first creep kept the route given by Spawn, so the missing path is the difference that
    // makes the effect appear.
    offPath->path = nullptr;
    offPath->ApplyAttack(ZORV::AttackInfo(50));
    EXPECT_EQ(countFx(), 1);
}

TEST_F(CreepWalk, ReversingWalksBackIntoThePreviousRoute) {
    // Starts where the first route ends, so the creep crosses over without a gap, and the route it
    // leaves is kept in prevPathList for the way back.
    StraightRoute second{{{2, 0, 2}, {4, 0, 2}, {4, 0, 4}}};
    route.next = &second;
    auto* c = Spawn("orange");
    Steps(60); // onto the second route
    ASSERT_EQ(c->path, &second);
    ASSERT_EQ(c->prevPathList.size(), 1u);
    // Makes this route a dead end, so the creep keeps going backwards on it. The first route stays
    // valid, which is why the creep turns forwards once it is back there.
    second.validDestination = false;
    c->Reverse();
    EXPECT_TRUE(c->reverse);
    int steps = 0;
    while (c->path != &route && steps < 200) {
        Steps(1);
        ++steps;
        ASSERT_TRUE(c->reverse);
    }
    ASSERT_EQ(c->path, &route) << "back on the route it came from";
    EXPECT_TRUE(c->prevPathList.empty());
    EXPECT_EQ(c->wpIdx, 2) << "at its last waypoint, walking its points from their end";
    Steps(1);
    EXPECT_FALSE(c->reverse) << "this route still leads somewhere: forwards again";
}

TEST_F(CreepWalk, AlignedOffsetGrowsAtARightAngledCorner) {
    route.dynamicOffset = 0.3f;
    auto* c = Spawn("orange");
    c->pathOffsetMode = ZORV::_PathOffsetMode::AlignToPath;
    c->pathOffset = 0.3f;
    // Walking from (0,0,0) to the corner (2,0,0), then on to (2,0,2): a right angle.
    c->lastTargetPos = {0, 0, 0};
    c->subPath = route.waypoints[1];
    c->wpIdx = 1;
    c->subWpIdx = 0;
    c->ResetPathOffset();
    // Keeping 0.3 from both legs of a right angle needs the diagonal, 0.3 x 1.4142 = about 0.424.
    EXPECT_NEAR(c->pathOffsetV.Length(), 0.3f * 1.4142f, 1e-4);
    // Straight on: no growth.
    StraightRoute straight{{{0, 0, 0}, {2, 0, 0}, {4, 0, 0}}};
    c->path = &straight;
    c->subPath = straight.waypoints[1];
    c->ResetPathOffset();
    // Both legs have the same direction here, so the offset keeps its plain length of 0.3.
    EXPECT_NEAR(c->pathOffsetV.Length(), 0.3f, 1e-4);
    EXPECT_NEAR(c->pathOffsetV.x, 0, 1e-5) << "sideways to the walking direction";
}
