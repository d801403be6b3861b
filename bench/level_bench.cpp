// One physics step of the real level scene in a crowded late game: 200 towers of both sides standing
// (defence towers on both maps' fields, factories in both factory yards) and thousands of creeps of both
// colours walking both maps, with money, the card-refresh throttle, the wave countdown and the creeps'
// route bookkeeping all running as in play. Each iteration times World::RunFixedStep alone; the rest of
// its frame (aiming, projectile flight, routines) runs between iterations with the timer stopped, and
// allocs_per_step counts the heap allocations made inside the timed steps.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "core/catalogue_check.h"
#include "core/game_control.h"
#include "economy/enemy_panel.h"
#include "economy/rsc_manager.h"
#include "economy/tower_manager.h"
#include "map/build_platform.h"
#include "map/path.h"
#include "progression/perk_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/world.h"
#include "screens/register.h"
#include "units/unit_creep.h"
#include "units/unit_registry.h"
#include "units/unit_tower.h"
#include "waves/spawn_manager.h"
#include "waves/wave_hooks.h"

namespace {

namespace fs = std::filesystem;

fs::path DataDir() {
    return fs::path(ZORV_SOURCE_DIR) / "data";
}

engine::EngineOptions Options() {
    engine::EngineOptions eo;
    eo.dataDir = DataDir();
    eo.seed = 7;
    return eo;
}

constexpr int kLives = 1000000;
// No tower kills a creep during a run, and a hit of a few points still shows in a float of this size.
constexpr float kCreepHP = 1e6f;
// Creeps closer than this to their base are put back at a start before they arrive. The fastest creep
// walks 2.3 units a second, so between two checks (kCheckEvery steps) it covers under one unit.
constexpr float kRecycleDistance = 2.0f;
constexpr int kCheckEvery = 20;
constexpr int kWarmUpSteps = 3500;

// The level with an enemy side, loaded as the game loads it, then filled with towers and creeps.
struct LevelField {
    engine::Engine eng{Options()};
    std::string error;
    // Start paths and base markers: the player's map (orange columns) and the enemy's map (blue columns).
    std::vector<ZORV::Path*> orangeStarts, blueStarts;
    engine::Vec3 playerBase, enemyBase;
    std::vector<const ZORV::UnitCreep*> orangeProtos, blueProtos;
    std::vector<ZORV::UnitCreep*> creeps;

    LevelField(int towers, int creepCount, int perks = 0) {
        ZORV::ResetGameStatics();
        // Everything the level scene names, registered as the game registers it.
        ZORV::RegisterGameComponents(eng.registry());
        if (std::string missing = ZORV::CheckRequiredCatalogues(); !missing.empty()) {
            error = missing;
            return;
        }
        ZORV::GameControl::SetStartLevelOverride(5);
        if (!eng.LoadScene("Level")) {
            error = "Level scene missing";
            return;
        }
        Play(1.0);
        if (!enemy_panel::is_enemy_mode_avaiable()) {
            error = "level 5 has no enemy side";
            return;
        }
        HoldLivesAndMoney();
        if (!BuyModifierPerks(perks) || !FindMaps() || !BuildTowers(towers)) {
            return;
        }
        // Construction takes at most three seconds of game time.
        Play(5.0);
        for (ZORV::Unit* t : ZORV::UnitRegistry::Towers()) {
            if (t->InConstruction()) {
                error = "a tower is still under construction";
                return;
            }
        }
        SpreadCreeps(creepCount);
    }
    ~LevelField() { ZORV::ResetGameStatics(); }

    // `count` bought perks that every stat read of towers, creeps and effects passes through: tower
    // modifiers and multipliers on both sides' towers (one for every unit), and effect perks on the slows.
    // Their values leave the fight as it is (no range, fire or slow changes), so the step does the same
    // work and the difference is the cost of asking the perks.
    bool BuyModifierPerks(int count) {
        if (count == 0) {
            return true;
        }
        ZORV::PerkManager* m = ZORV::PerkManager::instance.get();
        if (!m) {
            error = "the level has no perk manager";
            return false;
        }
        for (int i = 0; i < count; ++i) {
            ZORV::Perk p;
            p.prefabID = 1000 + i;
            const bool mul = i % 2 == 1;
            p.effType = mul ? ZORV::_EffType::Multiplier : ZORV::_EffType::Modifier;
            if (mul) {
                p.effect.SetAsMultiplier(true);
            } else {
                p.effect.SetAsModifier(true);
            }
            p.effect.stats.cost = p.effect.stats.rscGain = {mul ? 1.f : 0.f};
            if (i % 5 == 4) {
                p.type = ZORV::_PerkType::ModifyEffect;
                p.effectPIDList = {0, 1, 6};
            } else {
                p.type = ZORV::_PerkType::ModifyTower;
                p.towerPIDList = {i % 7, 18 + i % 5, 13 + i % 5};
                p.applyToAll = i == 0;
                if (mul) {
                    p.effect.stats.hp = 1.1f;
                    p.effect.stats.buildDuration = 0.9f;
                    p.effect.stats.cost = {0.95f};
                } else {
                    p.effect.stats.hp = 1;
                    p.effect.stats.sellDuration = 0.5f;
                }
            }
            m->perkList.push_back(p);
        }
        ZORV::PerkManager::GainRsc(count);
        for (int i = 0; i < count; ++i) {
            if (!ZORV::PerkManager::PurchasePerk(ZORV::PerkManager::GetPerkIndex(1000 + i))) {
                error = "a perk was not bought";
                return false;
            }
        }
        return true;
    }

    // One physics step and the rest of its frame (aiming, projectile flight, routines), as the game runs
    // them; the benchmark times the step alone.
    void Step() {
        eng.world().RunFixedStep();
        eng.world().FinishFrameAfterSteps(1);
    }

    void Play(double seconds) {
        for (double t = 0; t < seconds; t += eng.world().clock().SimulatedFrameTime()) {
            eng.Frame();
        }
    }

    static ZORV::BuildPlatform* PlatformNamed(engine::World& w, const char* name) {
        engine::GameObject* o = w.FindObject(name);
        return o ? o->GetComponent<ZORV::BuildPlatform>() : nullptr;
    }

    bool FindMaps() {
        engine::World& w = eng.world();
        for (ZORV::Path* p : ZORV::Path::GetAllStartingPath()) {
            (p->is_top_level() ? blueStarts : orangeStarts).push_back(p);
        }
        engine::GameObject* bp = w.FindObject("BaseP");
        engine::GameObject* be = w.FindObject("BaseP_");
        if (orangeStarts.empty() || blueStarts.empty() || !bp || !be) {
            error = "start paths or base markers missing";
            return false;
        }
        playerBase = bp->transform().position();
        enemyBase = be->transform().position();
        ZORV::SpawnManager* m = ZORV::SpawnManager::instance.get();
        if (!m) {
            error = "no spawn manager";
            return false;
        }
        for (const ZORV::GenItem& g : m->generator.genItemList) {
            if (const ZORV::UnitCreep* c = g.prefab.get()) {
                (c->is_orange() ? orangeProtos : blueProtos).push_back(c);
            }
        }
        if (orangeProtos.empty() || blueProtos.empty()) {
            error = "no creep templates of both colours";
            return false;
        }
        return true;
    }

    // Fills `count` free nodes of `platform` with the prototypes in turn, smallest `key` first; on a walkable
    // platform only nodes whose tower leaves the creeps a route.
    bool Fill(const char* platformName, const std::vector<int>& protoIds, int count,
              const std::function<float(const ZORV::NodeTD&)>& key) {
        ZORV::BuildPlatform* platform = PlatformNamed(eng.world(), platformName);
        if (!platform) {
            error = std::string("platform ") + platformName + " missing";
            return false;
        }
        std::vector<ZORV::UnitTower*> protos;
        for (ZORV::UnitTower* t : ZORV::TowerManager::GetBuildableList()) {
            if (std::find(protoIds.begin(), protoIds.end(), t->prefabID) != protoIds.end()) {
                protos.push_back(t);
            }
        }
        if (protos.size() != protoIds.size()) {
            error = std::string("prototypes for ") + platformName + " missing";
            return false;
        }
        std::vector<std::pair<float, int>> order;
        for (const ZORV::NodeTD& n : platform->GetNodeGraph()) {
            // The computer opponent may have bought something already.
            if (!n.IsOccupied() && !n.GetTower()) {
                order.emplace_back(key(n), n.ID);
            }
        }
        std::stable_sort(order.begin(), order.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        int built = 0;
        for (size_t i = 0; i < order.size() && built < count; ++i) {
            const int node = order[i].second;
            if (platform->walkable && !platform->CheckForNode(node)) {
                continue;
            }
            ZORV::UnitTower* proto = protos[size_t(built) % protos.size()];
            if (!ZORV::TowerManager::BuildTower(proto, platform, node, false).ok) {
                error = std::string("cannot build on ") + platformName;
                return false;
            }
            ++built;
        }
        if (built < count) {
            error = std::string("platform ") + platformName + " is too small";
            return false;
        }
        return true;
    }

    // Half the towers each side's: defence towers on the field of the map they guard, from its edge rows
    // inwards so that the columns keep a way through the middle, and factories in the other side's yard.
    bool BuildTowers(int towers) {
        const int perSide = towers / 2, defence = perSide / 2, factories = perSide - defence;
        const std::vector<int> playerDefence{0, 1, 2, 3, 4, 5, 6};
        const std::vector<int> playerFactories{13, 14, 15, 16, 17, 7, 8, 9, 10};
        const std::vector<int> enemyDefence{18, 19, 20, 21, 22};
        const std::vector<int> enemyFactories{32, 33, 34, 35, 36, 23, 24, 25, 26};
        ZORV::BuildPlatform* fieldB = PlatformNamed(eng.world(), "FieldB");
        ZORV::BuildPlatform* field_ = PlatformNamed(eng.world(), "Field_");
        if (!fieldB || !field_) {
            error = "fields missing";
            return false;
        }
        auto edgeRows = [](const ZORV::BuildPlatform* field) {
            const float z = field->GetPos().z;
            return [z](const ZORV::NodeTD& n) { return -std::fabs(n.pos.z - z); };
        };
        auto nodeOrder = [](const ZORV::NodeTD& n) { return float(n.ID); };
        return Fill("FieldB", playerDefence, defence, edgeRows(fieldB)) &&
               Fill("Yard_B", playerFactories, factories, nodeOrder) &&
               Fill("Field_", enemyDefence, defence, edgeRows(field_)) &&
               Fill("Yard", enemyFactories, factories, nodeOrder);
    }

    // Creeps enter in a steady stream while the field plays, so that they end up spread along every route
    // of both maps; from then on those near a base go back to a start.
    void SpreadCreeps(int count) {
        ZORV::SpawnManager* m = ZORV::SpawnManager::instance.get();
        ZORV::SubWave strong;
        strong.orange_HP = strong.blue_HP = kCreepHP;
        const int waveIdx = m->currentWaveIdx;
        const int perStep = 2 * std::max(1, count / 1000); // about 20 s of game time in all
        int made = 0, step = 0;
        while (made < count) {
            for (int k = 0; k < perStep && made < count; ++k, ++made) {
                const bool orange = made % 2 == 0;
                const auto& protos = orange ? orangeProtos : blueProtos;
                const auto& starts = orange ? orangeStarts : blueStarts;
                const ZORV::UnitCreep* proto = protos[size_t(made / 2) % protos.size()];
                ZORV::Path* start = starts[size_t(made / 2) % starts.size()];
                // What a wave's column does with each unit it spawns.
                if (ZORV::UnitCreep* c = m->SpawnUnit(proto, waveIdx, start, &strong, orange)) {
                    ZORV::SpawnManager::AddActiveUnit(c);
                    if (const int li = m->GetListIndexFromWaveIndex(waveIdx); li >= 0) {
                        m->waveList[size_t(li)].activeUnitCount += 1;
                    }
                    creeps.push_back(c);
                }
            }
            Step();
            if (++step % kCheckEvery == 0) {
                Recycle();
            }
        }
        for (int i = 0; i < 100; ++i) {
            Step();
            if (i % kCheckEvery == 0) {
                Recycle();
            }
        }
        Recycle();
    }

    // Outside the timed region: creeps near a base start again, lives and the enemy's money stay where the
    // level neither ends nor grows new buildings, and no new wave changes the crowd.
    void Recycle() {
        for (ZORV::UnitCreep* c : creeps) {
            if (c->IsDestroyed() || !c->path) {
                continue;
            }
            const bool orange = c->is_orange();
            if (engine::Distance(c->GetPos(), orange ? playerBase : enemyBase) >= kRecycleDistance) {
                continue;
            }
            const auto& starts = orange ? orangeStarts : blueStarts;
            c->path->OnCreepExit(*c);
            c->Init(c->waveIdx, ZORV::WaveHooks::RouteOf(starts[size_t(c->instanceID) % starts.size()]), -1,
                    -1, true, false);
        }
        HoldLivesAndMoney();
        ZORV::SpawnManager* m = ZORV::SpawnManager::instance.get();
        if (m && !m->spawning) {
            m->SetTimeToNextWave(1e9f);
        }
    }

    void HoldLivesAndMoney() {
        if (ZORV::GameControl* g = ZORV::GameControl::instance.get()) {
            g->life = g->lifeCap = kLives;
        }
        enemy_panel::current_life = kLives;
        enemy_panel::current_money = 0;
    }

    double CrowdHP() const {
        double sum = 0;
        for (const ZORV::UnitCreep* c : creeps) {
            sum += double(c->hp);
        }
        return sum;
    }

    int LiveCreeps() const {
        return int(std::count_if(creeps.begin(), creeps.end(), [](const ZORV::UnitCreep* c) {
            return !c->IsDestroyed() && c->path != nullptr;
        }));
    }
};

void BM_LevelStep(benchmark::State& state, int creepCount, int towerCount, int perks = 0) {
    LevelField field(towerCount, creepCount, perks);
    if (!field.error.empty()) {
        state.SkipWithError(field.error.c_str());
        return;
    }
    engine::World& w = field.eng.world();
    // Warm-up, as in a level past its first waves: every creep has walked its route at least once, so pools,
    // lists, grids, routine slots and each creep's own buffers (route points, effect storage) have their
    // steady sizes, and the recycled columns have settled into their usual spread along the routes.
    for (int i = 0; i < kWarmUpSteps; ++i) {
        field.Step();
        if (i % kCheckEvery == 0) {
            field.Recycle();
        }
    }
    field.Recycle();
    const int creeps0 = field.LiveCreeps();
    uint64_t allocs = 0;
    int64_t steps = 0, engaged = 0;
    double damage = 0, hp = field.CrowdHP();
    int sinceCheck = 0;
    for (auto _ : state) {
        const uint64_t a0 = bench::AllocationCount();
        bench::TraceAllocations(true);
        w.RunFixedStep();
        bench::TraceAllocations(false);
        allocs += bench::AllocationCount() - a0;
        ++steps;
        state.PauseTiming();
        w.FinishFrameAfterSteps(1);
        if (++sinceCheck == kCheckEvery) {
            sinceCheck = 0;
            for (ZORV::Unit* t : ZORV::UnitRegistry::Towers()) {
                engaged += t->attackTarget ? 1 : 0;
            }
            damage += hp - field.CrowdHP();
            field.Recycle();
            hp = field.CrowdHP();
        }
        state.ResumeTiming();
    }
    if (field.LiveCreeps() != creeps0 || ZORV::GameControl::IsGameOver()) {
        state.SkipWithError("the crowd changed during the run");
        return;
    }
    state.counters["allocs_per_step"] = benchmark::Counter(double(allocs) / double(steps));
    state.counters["creeps"] = double(creeps0);
    state.counters["towers"] = double(ZORV::UnitRegistry::Towers().size());
    // Damage the crowd took per step of play (projectile hits land in the frame).
    state.counters["damage_per_step"] = damage / double(steps);
    // Turret towers holding a target at the checks, on average.
    state.counters["towers_engaged"] = double(engaged) / std::max(1.0, double(steps / kCheckEvery));
}

BENCHMARK_CAPTURE(BM_LevelStep, Creeps2000Towers200, 2000, 200)->Unit(benchmark::kMicrosecond);
// The same step with ten bought modifier perks, which every stat read then folds in.
BENCHMARK_CAPTURE(BM_LevelStep, Creeps2000Towers200Perks10, 2000, 200, 10)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LevelStep, Creeps4000Towers200, 4000, 200)->Unit(benchmark::kMicrosecond);

} // namespace
