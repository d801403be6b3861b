// The creep range query answers exactly what a plain scan of every creep answers, in joining order.
#include <cmath>
#include <limits>

#include "unit_fixture.h"

using namespace unit_test;

namespace {

// What the creep range query must answer: every creep, in joining order, of the group and within range
// plus its own radius.
std::vector<ZORV::Unit*> PlainScan(engine::Vec3 p, float range, ZORV::_TargetGroup group) {
    std::vector<ZORV::Unit*> want;
    for (ZORV::Unit* c : ZORV::UnitRegistry::Creeps()) {
        bool groupOk =
            group == ZORV::_TargetGroup::All || (group == ZORV::_TargetGroup::Air) == c->IsFlying();
        float r = range + c->unitRadius;
        if (groupOk && (c->GetPos() - p).SqrLength() < r * r) {
            want.push_back(c);
        }
    }
    return want;
}

} // namespace

TEST_F(UnitTest, CreepRangeQueryMatchesAPlainScanInJoiningOrder) {
    auto& rnd = engine::Rand();
    std::vector<ZORV::UnitCreep*> creeps;
    for (int i = 0; i < 400; ++i) {
        creeps.push_back(Creep("c",
                               [&](ZORV::UnitCreep& c) {
                                   c.flying = i % 3 == 0;
                                   c.unitRadius = rnd.Range(0.1f, 0.6f);
                               },
                               {rnd.Range(-30.f, 30.f), 0, rnd.Range(-30.f, 30.f)}));
    }
    std::vector<ZORV::Unit*> got;
    for (int q = 0; q < 300; ++q) {
        SCOPED_TRACE(q);
        if (q % 50 == 25) {
            // Creeps walk a little between grid rebuilds.
            for (auto* c : creeps) {
                c->transform().SetPosition(c->GetPos() + engine::Vec3{rnd.Range(-0.5f, 0.5f), 0, 0.3f});
            }
        }
        engine::Vec3 p{rnd.Range(-35.f, 35.f), 0, rnd.Range(-35.f, 35.f)};
        float range = q % 10 == 0 ? 80.f : rnd.Range(0.f, 8.f);
        auto group = ZORV::_TargetGroup(q % 3);
        ZORV::UnitRegistry::CreepsInRange(p, range, group, got);
        EXPECT_EQ(got, PlainScan(p, range, group));
    }
}

// Inside an area scope the answers stay those of a plain scan: for queries within the scope's disc, for
// queries reaching past it, and after a creep left in the middle of the scope.
TEST_F(UnitTest, AreaScopeAnswersAsAPlainScan) {
    auto& rnd = engine::Rand();
    std::vector<ZORV::UnitCreep*> creeps;
    for (int i = 0; i < 300; ++i) {
        creeps.push_back(Creep("c",
                               [&](ZORV::UnitCreep& c) {
                                   c.flying = i % 4 == 0;
                                   c.unitRadius = rnd.Range(0.1f, 0.5f);
                               },
                               {rnd.Range(-12.f, 12.f), 0, rnd.Range(-12.f, 12.f)}));
    }
    const engine::Vec3 centre{1, 0, -2};
    const float range = 4, splash = 1.5f;
    std::vector<ZORV::Unit*> got;
    {
        ZORV::UnitRegistry::AreaScope area(centre, range, splash);
        ZORV::UnitRegistry::CreepsInRange(centre, range, ZORV::_TargetGroup::All, got);
        const std::vector<ZORV::Unit*> hit = got;
        ASSERT_GT(hit.size(), 10u);
        for (size_t k = 0; k < hit.size(); ++k) {
            SCOPED_TRACE(k);
            if (k == hit.size() / 2) {
                // A creep leaves the fight, as a killed one does.
                hit[k + 1]->gameObject().SetActive(false);
            }
            const engine::Vec3 p = hit[k]->GetPos();
            const auto group = ZORV::_TargetGroup(k % 3);
            ZORV::UnitRegistry::CreepsInRange(p, splash, group, got);
            EXPECT_EQ(got, PlainScan(p, splash, group));
            // Wider than the scope was gathered for.
            ZORV::UnitRegistry::CreepsInRange(p, range + splash, group, got);
            EXPECT_EQ(got, PlainScan(p, range + splash, group));
        }
    }
    ZORV::UnitRegistry::CreepsInRange(centre, range, ZORV::_TargetGroup::Air, got);
    EXPECT_EQ(got, PlainScan(centre, range, ZORV::_TargetGroup::Air));
}

// Positions and radii no map holds (a creep flung by a wild speed, a radius of 2^31 - 1) keep the grid
// arithmetic inside int, and the query still answers what a plain scan answers.
TEST_F(UnitTest, CreepRangeQueryStaysExactForWildPositionsAndRadii) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        engine::Vec3 pos;
        float radius;
    } cases[] = {
        {"huge radius", {1, 0, 1}, 2147483647.0f},
        {"far east", {3e38f, 0, 0}, 0.5f},
        {"far west", {-3e38f, 0, -3e38f}, 0.5f},
        {"beyond float", {inf, 0, -inf}, 0.5f},
        {"not a number", {std::nanf(""), 0, 0}, 0.5f},
    };
    std::vector<ZORV::UnitCreep*> creeps;
    for (const Case& c : cases) {
        creeps.push_back(Creep(c.what, [&](ZORV::UnitCreep& u) { u.unitRadius = c.radius; }, c.pos));
    }
    creeps.push_back(Creep("plain", [](ZORV::UnitCreep& u) { u.unitRadius = 0.5f; }, {2, 0, 2}));
    std::vector<ZORV::Unit*> got;
    const engine::Vec3 queries[] = {{0, 0, 0}, {3e38f, 0, 0}, {-2e9f, 0, 2e9f}, {inf, 0, 0}};
    for (const engine::Vec3& q : queries) {
        for (float range : {0.0f, 5.0f, 3e38f}) {
            ZORV::UnitRegistry::CreepsInRange(q, range, ZORV::_TargetGroup::All, got);
            EXPECT_EQ(got, PlainScan(q, range, ZORV::_TargetGroup::All)) << q.x << " " << range;
        }
    }
}
