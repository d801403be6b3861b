/*
 * Ties the unit classes to the engine and the presentation side at start-up.
 * RegisterUnitComponents makes the component types and catalogue checks known, then hands out
 * callbacks that run later: two for sounds, one that plans object pools and one that gathers what
 * the battle marks draw. The pool planner reads catalogue templates, while the marks callback
 * reads the live units in UnitRegistry.
 */
#include "units/register.h"

#include "core/unit_db.h"
#include "platform/engine/scene.h"
#include "presentation/audio_manager.h"
#include "presentation/battle_marks.h"
#include "presentation/object_pool.h"
#include "units/battle_hooks.h"
#include "units/effect_catalogue.h"
#include "units/shoot_object.h"
#include "units/unit.h"
#include "units/unit_creep.h"
#include "units/unit_ranges.h"
#include "units/unit_registry.h"
#include "units/unit_tower.h"

namespace ZORV {

namespace {
// Idle copies made at level start: enough for a first wave's column of one kind, its shots and their
// flashes, so play never stops to copy a template.
constexpr int kPooledCreeps = 24, kPooledShots = 16, kPooledEffects = 8;

void PlanLevelPools(std::vector<PoolPlan>& plan) {
    // Skips empty references, so optional prefabs need no test by the caller. Duplicates are kept:
    // a prefab shared by two creeps yields two plan entries.
    auto add = [&](const engine::ObjectRef& r, int n) {
        if (const engine::GameObject* o = r.get()) {
            plan.push_back({o, n});
        }
    };
    // Plans a shot together with the flashes its template names, which can be reached only through
    // the ShootObject component.
    auto addShot = [&](const engine::ObjectRef& r) {
        add(r, kPooledShots);
        const engine::GameObject* o = r.get();
        if (const ShootObject* so = o ? o->GetComponent<ShootObject>() : nullptr) {
            add(so->effectShoot, kPooledEffects);
            add(so->effectHit, kPooledEffects);
        }
    };
    auto* creeps = Creep_DB::GetList();
    for (size_t i = 0; creeps && i < creeps->size(); ++i) {
        // The cast gives null both for an empty entry and for one of another type, so one test
        // skips both.
        auto* c = dynamic_cast<UnitCreep*>((*creeps)[i].get());
        if (!c) {
            continue;
        }
        add(c->gameObject().ref(), kPooledCreeps);
        add(c->spawnerPrefab, kPooledCreeps);
        add(c->spawnOnDestroyed, kPooledCreeps);
        addShot(c->shootObject);
        for (const engine::ObjectRef* e : {&c->effectSpawn, &c->effectDestroyed, &c->effectDestination}) {
            add(*e, kPooledEffects);
        }
    }
    auto* towers = Tower_DB::GetList();
    for (size_t i = 0; towers && i < towers->size(); ++i) {
        auto* t = dynamic_cast<UnitTower*>((*towers)[i].get());
        if (!t) {
            continue;
        }
        addShot(t->shootObject);
        for (const engine::ObjectRef* e : {&t->effectBuilding, &t->effectBuilt, &t->effectSold, &t->effectDestroyed}) {
            add(*e, kPooledEffects);
        }
    }
}
// What the battle marks show: creeps under a slow or a stun, and towers at work.
void FillBattleSight(BattleSight& out) {
    for (const Unit* u : UnitRegistry::Creeps()) {
        if (!u || u->IsDestroyed() || !u->gameObject().activeInHierarchy()) {
            continue;
        }
        // The small margins keep rounding in the effect totals from marking a creep. A speed
        // multiplier of 0.7 or a modifier of -0.5 counts as slowed, 0.9995 does not.
        const bool slowed =
            u->activeEffectMul.stats.speed < 0.999f || u->activeEffectMod.stats.speed < -1e-3f;
        if (slowed || u->IsStunned()) {
            out.creeps.push_back({u->transform().position(), u->unitRadius, slowed, u->IsStunned()});
        }
    }
    for (const Unit* u : UnitRegistry::Towers()) {
        const auto* t = dynamic_cast<const UnitTower*>(u);
        if (!t || t->IsPreview() || !t->InConstruction() || !t->gameObject().activeInHierarchy()) {
            continue;
        }
        // Share of the work finished: with 3 of 4 seconds remaining it is 0.25. A zero duration
        // counts as done and avoids dividing by zero.
        const float done = t->constructDuration > 0 ? 1 - t->constructRemained / t->constructDuration : 1;
        // The state is converted by number, so the values behind constructState and ScaffoldKind
        // must stay in step.
        out.scaffolds.push_back(
            {t->transform().position(), t->radius, done, static_cast<ScaffoldKind>(int(t->constructState))});
    }
}
} // namespace

void RegisterUnitComponents(engine::ComponentRegistry& r) {
    r.Register<Unit>();
    r.Register<UnitTower>();
    r.Register<UnitCreep>();
    r.Register<ShootObject>();
    // Each catalogue accepts entries by their real component type, so a tower cannot pass as a
    // creep or the reverse.
    Tower_DB::SetEntryCheck(
        [](const engine::Component* c) { return dynamic_cast<const UnitTower*>(c) != nullptr; });
    Creep_DB::SetEntryCheck(
        [](const engine::Component* c) { return dynamic_cast<const UnitCreep*>(c) != nullptr; });
    EffectCatalogue::RegisterRecordType();
    // Cue names go to the manager's event sounds, anything else is a clip heard where it happens.
    BattleHooks::playSound = [](const std::string& name) {
        if (!AudioManager::PlayCue(name)) {
            AudioManager::PlaySound(name, {});
        }
    };
    BattleHooks::playSoundAt = [](const std::string& clip, engine::Vec3 pos) { AudioManager::PlaySound(clip, pos); };
    RegisterUnitFieldRanges();
    ObjectPoolManager::planLevelPools = PlanLevelPools;
    BattleMarks::query = FillBattleSight;
}

} // namespace ZORV
