// Target scan: the five target modes, keeping and dropping targets, directional targeting.
#include <set>

#include "unit_fixture.h"

using namespace unit_test;
using ZORV::_TargetMode;

namespace {
struct Cand {
    const char* name;
    float x, hp, sh, pathDist;
    int wp, sub;
    float distToTarget;
};
// A: far on the path, least hit points. B: most hit points with its shield. C: nearest the tower.
// D: nearest the destination after the tie-breaks (same path distance as B and C, later waypoint than B,
// same waypoint and point as C but closer to its point).
const Cand kCands[] = {
    {"A", 3, 2, 0, 10, 1, 0, 2},
    {"B", 4, 9, 2, 8, 0, 0, 1},
    {"C", 2, 3, 0, 8, 2, 1, 3},
    {"D", 5, 10, 0, 8, 2, 1, 0.5f},
};
} // namespace

struct TargetScan : UnitTest {
    TestUnit* shooter = nullptr;
    std::vector<TestUnit*> cands;
    void Arrange(bool shooterIsCreep) {
        shooter = Make("shooter", [&](TestUnit& t) {
            t.turret = true;
            t.tower = !shooterIsCreep;
            t.creep = shooterIsCreep;
            t.statsList[0].attackRange = 10;
        });
        for (const auto& c : kCands) {
            cands.push_back(AddCandidate(c));
        }
    }
    // A creep placed and keyed as `c` says, in the shooter's candidate list.
    TestUnit* AddCandidate(const Cand& c) {
        auto* u = Make(c.name,
                       [&](TestUnit& t) {
                           t.creep = true;
                           t.pathDist = c.pathDist;
                           t.wpIdx = c.wp;
                           t.subWpIdx = c.sub;
                           t.distToTarget = c.distToTarget;
                       },
                       {c.x, 0, 0});
        u->hp = c.hp;
        u->sh = c.sh;
        shooter->candidates.emplace_back(u);
        return u;
    }
    std::string Chosen() const {
        auto* t = shooter->attackTarget.get();
        return t ? t->name() : "";
    }
};

TEST_F(TargetScan, EachModeChoosesItsCreepAmongAFixedArrangement) {
    struct Case {
        _TargetMode mode;
        const char* want;
    } cases[] = {{_TargetMode::NearestToDestination, "D"},
                 {_TargetMode::NearestToSelf, "C"},
                 {_TargetMode::MostHP, "B"},
                 {_TargetMode::LeastHP, "A"}};
    Arrange(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        shooter->targetMode = c.mode;
        shooter->attackTarget = nullptr;
        shooter->ScanForTarget();
        EXPECT_EQ(Chosen(), c.want);
    }
}

TEST_F(TargetScan, NearestToDestinationComparesEachCandidateWithTheCurrentLeader) {
    // Each row is a scan over the listed candidates in order; the leader changes on the way, so a
    // comparison against an earlier leader's keys picks the wrong one.
    struct Row {
        const char* want;
        std::vector<Cand> cands;
    } rows[] = {
        // P beats Q on the distance to its point; R takes the lead on path distance; S ties R and is
        // closer to its point than R (though not than P).
        {"S",
         {{"P", 1, 1, 0, 8, 2, 1, 1},
          {"Q", 2, 1, 0, 8, 2, 1, 2},
          {"R", 3, 1, 0, 5, 0, 0, 5},
          {"S", 4, 1, 0, 5, 0, 0, 3}}},
        // R takes the lead on a later waypoint, S on a later point of it, T ties S on everything but
        // is farther from its point.
        {"S",
         {{"P", 1, 1, 0, 8, 1, 0, 1},
          {"R", 2, 1, 0, 8, 2, 0, 1},
          {"S", 3, 1, 0, 8, 2, 1, 2},
          {"T", 4, 1, 0, 8, 2, 1, 4}}},
        // The lead moves twice by ties on the distance to the point.
        {"R",
         {{"P", 1, 1, 0, 8, 2, 1, 3},
          {"Q", 2, 1, 0, 8, 2, 1, 2},
          {"R", 3, 1, 0, 8, 2, 1, 1},
          {"S", 4, 1, 0, 8, 2, 1, 1.5f}}},
    };
    shooter = Make("shooter", [&](TestUnit& t) {
        t.turret = true;
        t.tower = true;
        t.statsList[0].attackRange = 10;
        t.targetMode = _TargetMode::NearestToDestination;
    });
    for (const auto& row : rows) {
        SCOPED_TRACE(row.want);
        shooter->candidates.clear();
        for (const auto& c : row.cands) {
            AddCandidate(c);
        }
        shooter->attackTarget = nullptr;
        shooter->ScanForTarget();
        EXPECT_EQ(Chosen(), row.want);
    }
}

TEST_F(TargetScan, RandomModeReachesEveryCandidate) {
    Arrange(false);
    shooter->targetMode = _TargetMode::Random;
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        shooter->attackTarget = nullptr;
        shooter->ScanForTarget();
        seen.insert(Chosen());
    }
    EXPECT_EQ(seen, (std::set<std::string>{"A", "B", "C", "D"}));
}

TEST_F(TargetScan, ACreepAimingForTheDestinationTargetsRandomlyFromItsFirstScan) {
    Arrange(true);
    shooter->targetMode = _TargetMode::NearestToDestination;
    shooter->ScanForTarget();
    EXPECT_EQ(shooter->targetMode, _TargetMode::Random);
    EXPECT_NE(Chosen(), "");
}

TEST_F(TargetScan, CurrentTargetIsKeptWhileAliveAndInRangeOnly) {
    auto* tower = Tower("Gun", ZORV::_TowerType::Turret, [](ZORV::UnitTower& t) {
        t.statsList[0].attackRange = 3;
        t.targetMode = _TargetMode::NearestToSelf;
    });
    auto* a = Creep("a", {3.2f, 0, 0}); // within 3 + its radius 0.25
    auto* b = Creep("b", {0, 0, -2.9f});
    tower->ScanForTarget();
    ASSERT_EQ(tower->attackTarget.get(), b);
    tower->attackTarget = a;
    tower->ScanForTarget();
    EXPECT_EQ(tower->attackTarget.get(), a) << "kept while within range + radius";

    a->transform().SetPosition({3.3f, 0, 0});
    tower->ScanForTarget();
    EXPECT_EQ(tower->attackTarget.get(), b) << "dropped on leaving range, a new one chosen in the same scan";

    b->hp = 0;
    tower->ScanForTarget();
    EXPECT_EQ(tower->attackTarget.get(), nullptr) << "a dead target is dropped and nobody else is in range";
}

TEST_F(TargetScan, TowersTargetOnlyTheirGroupAndDirectionalTargetingCutsTheView) {
    auto* tower = Tower("Gun", ZORV::_TowerType::Turret, [](ZORV::UnitTower& t) {
        t.statsList[0].attackRange = 5;
        t.targetMode = _TargetMode::NearestToSelf;
        t.targetGroup = ZORV::_TargetGroup::Air;
        t.targetingFov = 90;
    });
    auto* ground = Creep("ground", {0, 0, 1});
    auto* flyBehind = Creep("flyBehind", [](ZORV::UnitCreep& c) { c.flying = true; }, {0, 0, -1.5f});
    auto* flyAhead = Creep("flyAhead", [](ZORV::UnitCreep& c) { c.flying = true; }, {0.5f, 0, 3});
    (void)ground;
    (void)flyBehind;
    tower->ScanForTarget();
    EXPECT_EQ(tower->attackTarget.get(), flyAhead);
    tower->attackTarget = nullptr;
    tower->targetingDir = 180;
    tower->ScanForTarget();
    EXPECT_EQ(tower->attackTarget.get(), flyBehind);
}

TEST_F(TargetScan, ASmoothTurretFiresOnlyOnceItFacesItsTarget) {
    engine::GameObject* pivot = eng.world().CreateObject("pivot");
    auto* tower = Tower("Laser Gun", ZORV::_TowerType::Turret, [&](ZORV::UnitTower& t) {
        t.statsList[0].attackRange = 5;
        t.statsList[0].cooldown = 100;
        t.turretPivot = pivot;
        t.snapAiming = false;
        t.aimSpeed = 2;
    });
    Creep("behind", {0, 0, -3});
    Frames(1);
    ASSERT_NE(tower->attackTarget.get(), nullptr);
    EXPECT_FALSE(tower->aimed);
    EXPECT_LE(tower->cooldown, 0) << "no shot while turning";
    int frames = 1;
    while (!tower->aimed && frames < 200) {
        Frames(1);
        ++frames;
    }
    ASSERT_TRUE(tower->aimed);
    EXPECT_GT(frames, 5) << "a half turn takes time at this aim speed";
    Frames(1);
    EXPECT_GT(tower->cooldown, 90) << "fires once aimed";
    engine::Vec3 facing = pivot->transform().forward();
    EXPECT_LT(facing.z, -0.99f);
}

TEST_F(TargetScan, ResettingTheTargetOnAttackPicksAgainBeforeEachShot) {
    auto* tower = Tower("Laser Gun", ZORV::_TowerType::Turret, [](ZORV::UnitTower& t) {
        t.statsList[0].attackRange = 5;
        t.statsList[0].cooldown = 0.1f;
        t.targetMode = _TargetMode::LeastHP;
        t.resetTargetOnAttack = true;
    });
    auto* a = Creep("a", [](ZORV::UnitCreep& c) { c.statsList[0].hp = 10; }, {1, 0, 0});
    auto* b = Creep("b", [](ZORV::UnitCreep& c) { c.statsList[0].hp = 20; }, {2, 0, 0});
    Steps(1);
    ASSERT_EQ(tower->attackTarget.get(), a);
    a->hp = 30; // b is now the weakest, but a stays the target until the next attack
    Steps(2);
    EXPECT_EQ(tower->attackTarget.get(), a);
    Steps(5);
    EXPECT_EQ(tower->attackTarget.get(), b);
}
