// Battle cost of one physics step: 200 towers scanning and attacking 2,000 moving creeps, with attack
// records, projectile launch and flight, and hits.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "platform/engine/engine.h"
#include "presentation/object_pool.h"
#include "units/battle_hooks.h"
#include "units/creep_route.h"
#include "units/damage_table.h"
#include "units/effect_catalogue.h"
#include "units/shoot_object.h"
#include "units/unit_creep.h"
#include "units/unit_tower.h"

namespace {

struct Battlefield {
    engine::Engine eng;
    std::vector<std::unique_ptr<ZORV::StraightRoute>> routes;

    Battlefield(int towers, int creeps) {
        ZORV::BattleHooks::Clear();
        ZORV::BattleHooks::resourceCount = [] { return 1; };
        ZORV::DamageTable::Set({{"Plain", {1}}}, {{"Normal"}});
        ZORV::EffectCatalogue::Set({});
        ZORV::ObjectPoolManager::Init();
        engine::World& w = eng.world();

        engine::GameObject* bullet = w.CreateTemplate("bullet");
        auto* so = bullet->AddComponent<ZORV::ShootObject>();
        so->speed = 15;

        // Towers on a grid 2 units apart; one in ten is a laser tower, which updates every step.
        const int cols = 20;
        for (int i = 0; i < towers; ++i) {
            engine::GameObject* o = w.CreateObject("tower");
            o->SetActive(false);
            o->transform().SetPosition({float(i % cols) * 2, 0, float(i / cols) * 2});
            auto* t = o->AddComponent<ZORV::UnitTower>();
            t->unitName = i % 10 == 0 ? "Laser Tower" : "Gun Tower";
            t->constructRemained = -1;
            t->statsList[0].attackRange = 3;
            t->statsList[0].cooldown = 0.5f;
            t->statsList[0].damageMin = t->statsList[0].damageMax = 1;
            t->shootObject = bullet;
            o->SetActive(true);
        }

        // Looping lanes across the field, each walked by an equal share of the creeps.
        const int lanes = 20;
        float depth = float((towers + cols - 1) / cols) * 2;
        for (int l = 0; l < lanes; ++l) {
            float x = float(l) * 2 + 1;
            auto r = std::make_unique<ZORV::StraightRoute>(std::vector<engine::Vec3>{
                {x, 0, -2}, {x, 0, depth + 2}, {x + 1, 0, depth + 2}, {x + 1, 0, -2}});
            r->loop = true;
            r->warpToStart = false;
            routes.push_back(std::move(r));
        }
        engine::GameObject* tmpl = w.CreateTemplate("creep");
        auto* ct = tmpl->AddComponent<ZORV::UnitCreep>();
        ct->pathOffsetMode = ZORV::_PathOffsetMode::None;
        ct->statsList[0].hp = 1e6f; // never dies during a run
        ct->statsList[0].speed = 2;
        ZORV::ObjectPoolManager::New(tmpl, creeps);
        for (int i = 0; i < creeps; ++i) {
            engine::GameObject* o = ZORV::ObjectPoolManager::Spawn(tmpl, {}, engine::Quat::Identity());
            auto* c = o->GetComponent<ZORV::UnitCreep>();
            c->Init(0, routes[size_t(i % lanes)].get(), 0, 0, true, false);
            // Spread each lane's creeps along it.
            for (int s = 0; s < (i / lanes) % 50; ++s) {
                c->transform().SetPosition(c->GetPos() + engine::Vec3{0, 0, 0.4f});
            }
        }
    }
    ~Battlefield() { ZORV::BattleHooks::Clear(); }
};

void BM_TargetScan(benchmark::State& state) {
    Battlefield field(int(state.range(0)), int(state.range(1)));
    // Warm up: pools, lists and routine slots reach their steady size.
    for (int i = 0; i < 400; ++i) {
        field.eng.Frame(0.02);
    }
    auto damageDealt = [&] {
        double d = 0;
        for (auto* c : field.eng.world().FindAll<ZORV::UnitCreep>()) {
            d += 1e6 - double(c->hp);
        }
        return d;
    };
    double dealt0 = damageDealt();
    int64_t steps0 = field.eng.world().clock().fixedStepCount();
    uint64_t allocs0 = bench::AllocationCount();
    for (auto _ : state) {
        field.eng.Frame(0.02);
    }
    double steps = double(field.eng.world().clock().fixedStepCount() - steps0);
    state.counters["allocs_per_step"] =
        benchmark::Counter(double(bench::AllocationCount() - allocs0) / steps);
    state.counters["steps_per_iteration"] = benchmark::Counter(steps / double(state.iterations()));
    // Each hit deals 1 damage.
    state.counters["hits_per_step"] = benchmark::Counter((damageDealt() - dealt0) / steps);
}
BENCHMARK(BM_TargetScan)
    ->Name("BM_TargetScan/Towers200Creeps2000")
    ->Args({200, 2000})
    ->Unit(benchmark::kMicrosecond);
// The same field without towers, and empty: what the frame itself and walking cost.
BENCHMARK(BM_TargetScan)->Name("BM_TargetScan/Creeps2000")->Args({0, 2000})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TargetScan)->Name("BM_TargetScan/Empty")->Args({0, 0})->Unit(benchmark::kMicrosecond);

} // namespace
