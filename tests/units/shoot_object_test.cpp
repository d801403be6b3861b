// Shots: arcs, hits within the target's radius, beams, delayed strikes and bolts, shots whose target died
// or was reused from the pool, and the muzzle sequence of a turret.
#include <cmath>

#include "unit_fixture.h"
#include "units/shoot_object.h"

using namespace unit_test;
using ZORV::_ShootObjectType;
using ZORV::AttackInfo;
using ZORV::ShootObject;
using ZORV::UnitCreep;

// Gives each test a target 4 units along x with 100 hit points and a radius of 0.5, and fires
// shots at whatever the target member points to.
struct Shots : UnitTest {
    UnitCreep* target = nullptr;
    void SetUp() override {
        // The pool has to be ready before Fire spawns anything from it.
        ZORV::ObjectPoolManager::Init();
        target = Creep("target",
                       [](UnitCreep& c) {
                           c.statsList[0].hp = 100;
                           c.unitRadius = 0.5f;
                       },
                       {4, 0, 0});
    }
    // A shot from the pool, as turrets fire them, so that it stays readable after returning there.
    template <class F> ShootObject* Fire(_ShootObjectType type, F setup, bool withAttack = true) {
        // Each call makes its own template and applies the setup to it before spawning, so the
        // spawned shot starts with those values when InitShoot runs.
        engine::GameObject* tmpl = eng.world().CreateTemplate("shot");
        auto* t = tmpl->AddComponent<ShootObject>();
        t->type = type;
        setup(*t);
        engine::GameObject* obj = ZORV::ObjectPoolManager::Spawn(tmpl, {}, engine::Quat::Identity());
        auto* so = obj->GetComponent<ShootObject>();
        if (withAttack) {
            AttackInfo a(10);
            a.tgtUnit = target;
            so->InitShoot(a, nullptr);
        } else {
            so->InitShoot(target, nullptr);
        }
        return so;
    }
};

// With falloff 1 the rows fit a ramp that starts at distance 0.5 and reaches the full arc of 2 at
// 1.5: at 1.0 the arc is 1 and the angle is -atan(1 / 1) = -45 degrees.
TEST_F(Shots, ArcHeightGrowsWithDistanceAndDegenerateShotsHaveNone) {
    struct Case {
        float dist, falloff, speed, wantArc, wantAngle;
    } cases[] = {
        {0.4f, 1, 10, 0, 0},                                       // clamp gives no arc
        {1.5f, 1, 10, 2, -std::atan(2 / 1.5f) * engine::kRad2Deg}, // full elevation from 1.5 on
        {1.0f, 1, 10, 1, -45},                                     // half way up the ramp
        {3.0f, 0, 10, 0, 0},                                       // no falloff range
        {0.0f, 1, 10, 0, 0},                                       // no distance
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dist << " falloff " << c.falloff);
        // The target must be moved before firing, because the arc is read straight after Fire with
        // no frame in between.
        target->transform().SetPosition({c.dist, 0, 0});
        auto* so = Fire(_ShootObjectType::Projectile, [&](ShootObject& s) {
            s.falloffRange = c.falloff;
            s.speed = c.speed;
        });
        EXPECT_NEAR(so->effElevation, c.wantArc, 1e-5);
        EXPECT_NEAR(so->GetElevationAngle({}, {c.dist, 0, 0}), c.wantAngle, 1e-3);
        // Matters most for the row with distance 0, where a careless division would give infinity
        // or not a number.
        EXPECT_TRUE(std::isfinite(so->eta));
        ZORV::ObjectPoolManager::Unspawn(so);
    }
}

TEST_F(Shots, AProjectileHitsWithinTheTargetsRadiusOnceAndReturns) {
    auto* so = Fire(_ShootObjectType::Projectile, [](ShootObject& s) { s.speed = 10; });
    int frames = 0;
    engine::Vec3 lastPos;
    while (!so->hit && frames < 100) {
        // Recorded before each frame, because on the hit the shot returns to the pool. It can
        // therefore lie up to one frame of travel, 10 * 0.02 = 0.2, outside the radius.
        lastPos = so->GetPos();
        Frames(1);
        ++frames;
    }
    ASSERT_TRUE(so->hit);
    // 3.5 units to the radius at 10 per second, a little more along the arc.
    EXPECT_GE(frames, 18);
    EXPECT_LE(frames, 24);
    EXPECT_LE(engine::Distance(lastPos, target->GetTargetPoint()), 0.5f + 0.2f) << "hit at the radius";
    EXPECT_GT(engine::Distance(lastPos, target->GetTargetPoint()), 0.25f) << "not at the centre";
    EXPECT_FLOAT_EQ(target->hp, 90);
    EXPECT_FALSE(so->gameObject().activeSelf()) << "back in the pool";
    Frames(5);
    // A second hit during the extra frames would leave 80.
    EXPECT_FLOAT_EQ(target->hp, 90);
}

TEST_F(Shots, ABeamThinsToNothingAndHitsOnceAfterItsDuration) {
    auto* so = Fire(_ShootObjectType::Beam, [](ShootObject& s) {
        s.beamDuration = 0.5f;
        s.startWidth = 0.25f;
    });
    Frames(1);
    float w0 = so->lineWidthFactor;
    Frames(10);
    float w1 = so->lineWidthFactor;
    // The width falls linearly: 0.25 * 0.96 = 0.24 after one frame and 0.25 * 0.56 = 0.14 after
    // eleven. One frame is worth 0.01, so the tolerance allows a shift of one frame.
    EXPECT_NEAR(w0, 0.25f * (1 - 0.02f / 0.5f), 0.011);
    EXPECT_NEAR(w1, 0.25f * (1 - 0.22f / 0.5f), 0.011);
    EXPECT_FALSE(so->hit);
    EXPECT_FLOAT_EQ(target->hp, 100);
    // 26 frames in all, 0.52 s, just past the beam's 0.5 s.
    Frames(15);
    EXPECT_TRUE(so->hit);
    EXPECT_FLOAT_EQ(target->hp, 90);
    Frames(10);
    EXPECT_FLOAT_EQ(target->hp, 90);
}

TEST_F(Shots, DelayedStrikesAndBoltsDealTheirDamage) {
    struct Case {
        _ShootObjectType type;
        // The frames straddle the moment of damage. The strike waits 0.5 s, between 24 frames
        // (0.48 s) and 27 (0.54 s); the bolt waits 0.25 s, between 11 (0.22 s) and 14 (0.28 s).
        int framesBefore, framesAfter;
    } cases[] = {{_ShootObjectType::Effect, 24, 3}, {_ShootObjectType::Lightning, 11, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.type));
        // Both cases share one target, so the damage of the first has to be undone.
        target->hp = 100;
        auto* so = Fire(c.type, [](ShootObject& s) {
            s.effectDuration = 0.5f;
            s.timeOfZap = 0.25f;
        });
        Frames(c.framesBefore);
        EXPECT_FLOAT_EQ(target->hp, 100);
        Frames(c.framesAfter);
        EXPECT_FLOAT_EQ(target->hp, 90);
        EXPECT_TRUE(so->hit);
    }
}

TEST_F(Shots, ABoltWhoseStepsCannotCloseStillEndsAtTheTarget) {
    engine::GameObject* line = eng.world().CreateObject("line");
    auto* so = Fire(_ShootObjectType::Lightning, [&](ShootObject& s) {
        s.lightningRenderers = {line};
        // Steps of 0.01 with a scatter of 5 practically never land within 0.0001 of the end, so
        // the point limit has to stop the bolt, and its last point must still be on the target.
        s.maxLgtDist = 0.0001f;
        s.arcLength = 0.01f;
        s.lightningInaccuracy = 5;
    });
    Frames(1);
    ASSERT_EQ(so->linePoints.size(), 1u);
    const auto& pts = so->linePoints[0];
    EXPECT_LE(pts.size(), ShootObject::kMaxBoltPoints);
    EXPECT_NEAR(engine::Distance(pts.back(), so->ModifyTargetPosWithTgtRadius()), 0, 1e-4);
}

TEST_F(Shots, AShotWhoseTargetDiedOrWasReusedDeliversNothing) {
    // Killed and destroyed by another tower while the shot flies.
    auto* so = Fire(_ShootObjectType::Projectile, [](ShootObject& s) { s.speed = 5; });
    Frames(3);
    eng.world().Destroy(&target->gameObject());
    // At 0.1 units per frame, 80 frames cover 8 units, twice the distance to the last known point.
    Frames(80);
    EXPECT_TRUE(so->hit) << "it still flies to the last point";

    // A pooled creep killed and handed out again while a shot chases its previous life.
    engine::GameObject* tmpl = eng.world().CreateTemplate("pooled");
    tmpl->AddComponent<UnitCreep>()->statsList[0].hp = 20;
    UnitCreep* first =
        ZORV::ObjectPoolManager::Spawn(tmpl, {3, 0, 0}, engine::Quat::Identity())->GetComponent<UnitCreep>();
    first->hp = 20;
    // Fire aims at this member, and the creep it pointed to has been destroyed.
    target = first;
    auto* chasing = Fire(_ShootObjectType::Projectile, [](ShootObject& s) { s.speed = 5; });
    Frames(2);
    first->ApplyAttack(AttackInfo(50));
    UnitCreep* reused = nullptr;
    // The pool may hand out other objects first, so spawn until the same one comes back.
    for (int i = 0; i < 4 && reused != first; ++i) {
        reused = ZORV::ObjectPoolManager::Spawn(tmpl, {3, 0, 0}, engine::Quat::Identity())
                     ->GetComponent<UnitCreep>();
    }
    ASSERT_EQ(reused, first);
    reused->hp = 20;
    // The object is alive again at the same address, yet the shot's reference is null: it is tied
    // to one life of the creep, not to the pointer.
    EXPECT_EQ(chasing->tgtUnit.get(), nullptr);
    Frames(80);
    EXPECT_TRUE(chasing->hit);
    // A delivered attack would have left 10.
    EXPECT_FLOAT_EQ(reused->hp, 20) << "the new life takes nothing from the old life's shot";
}

TEST_F(Shots, OnlyTheLastMuzzlesShotCarriesTheAttack) {
    engine::GameObject* bullet = eng.world().CreateTemplate("bullet");
    auto* bso = bullet->AddComponent<ShootObject>();
    bso->type = _ShootObjectType::Effect;
    // Long enough for the first shot to be still present when the second appears, so both can be
    // counted together.
    bso->effectDuration = 2;
    bso->aimCooldown = 0.3f;
    engine::GameObject* m1 = eng.world().CreateObject("m1");
    engine::GameObject* m2 = eng.world().CreateObject("m2");
    auto* gun = Tower("Laser Gun", ZORV::_TowerType::Turret, [&](ZORV::UnitTower& t) {
        t.statsList[0].attackRange = 6;
        t.statsList[0].damageMin = t.statsList[0].damageMax = 5;
        // The test runs 122 frames, about 2.4 s, so a cooldown of 10 s allows only one attack.
        t.statsList[0].cooldown = 10;
        t.shootObject = bullet;
        t.shootPoint = {m1, m2};
        t.shootPointSpacing = 0.2f;
    });
    Frames(2);
    std::vector<ShootObject*> shots;
    for (auto* s : eng.world().FindAll<ShootObject>()) {
        shots.push_back(s);
    }
    ASSERT_EQ(shots.size(), 1u) << "the second muzzle waits 0.2 s";
    EXPECT_FALSE(shots[0]->hasAttack);
    EXPECT_NEAR(gun->aimCD, 0.3f - 0.04f, 1e-5) << "set by the shot, then two frames";
    // 12 frames make 0.24 s, past the 0.2 s spacing, so the second muzzle has fired.
    Frames(10);
    shots.clear();
    for (auto* s : eng.world().FindAll<ShootObject>()) {
        shots.push_back(s);
    }
    ASSERT_EQ(shots.size(), 2u);
    // Adding the flags avoids relying on the order in which FindAll returns the shots.
    EXPECT_EQ(int(shots[0]->hasAttack) + int(shots[1]->hasAttack), 1);
    Frames(110);
    EXPECT_FLOAT_EQ(target->hp, 95) << "only the carrying shot hurts";
}

TEST_F(Shots, ATurretWithoutAShotTemplateStillAttacksAndFiresNothing) {
    auto* gun = Tower("Laser Gun", ZORV::_TowerType::Turret, [](ZORV::UnitTower& t) {
        t.statsList[0].attackRange = 6;
        t.statsList[0].cooldown = 1;
    });
    Frames(3);
    // A cooldown near 1 proves the attack was made, since only a few frames have run it down.
    EXPECT_GT(gun->cooldown, 0.9f);
    EXPECT_EQ(gun->attackTarget.get(), target);
    EXPECT_TRUE(eng.world().FindAll<ShootObject>().empty());
    // The damage travels with a shot, so an attack without one leaves the target untouched.
    EXPECT_FLOAT_EQ(target->hp, 100);
}
