// The creep range query answers exactly what a plain scan of every creep answers, in joining order.
#include "unit_fixture.h"

using namespace unit_test;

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
        std::vector<ZORV::Unit*> want;
        for (ZORV::Unit* c : ZORV::UnitRegistry::Creeps()) {
            bool groupOk =
                group == ZORV::_TargetGroup::All || (group == ZORV::_TargetGroup::Air) == c->IsFlying();
            float r = range + c->unitRadius;
            if (groupOk && (c->GetPos() - p).SqrLength() < r * r) {
                want.push_back(c);
            }
        }
        EXPECT_EQ(got, want);
    }
}
