#pragma once
// Small scenes for unit tests: an engine, neutral managers, a tiny damage table and effect catalogue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "presentation/object_pool.h"
#include "support/warnings.h"
#include "units/battle_hooks.h"
#include "units/damage_table.h"
#include "units/effect_catalogue.h"
#include "units/unit.h"
#include "units/unit_creep.h"
#include "units/unit_registry.h"
#include "units/unit_tower.h"

namespace unit_test {

// A unit whose kind answers and scan candidates the test sets.
class TestUnit : public ZORV::Unit {
    ZORV_COMPONENT(TestUnit)
public:
    bool turret = false, resource = false, creep = false, tower = false, aoe = false;
    float pathDist = 0, distToTarget = 0;
    int wpIdx = 0, subWpIdx = 0;
    int destroyedCalls = 0;
    std::vector<engine::Ref<ZORV::Unit>> candidates;

    bool IsTurret() const override { return turret; }
    bool IsResource() const override { return resource; }
    bool IsCreep() const override { return creep; }
    bool IsTower() const override { return tower; }
    bool IsAOE() const override { return aoe; }
    float GetPathDist() const override { return pathDist; }
    int GetWPIdx() const override { return wpIdx; }
    int GetSubWPIdx() const override { return subWpIdx; }
    float GetDistToTargetPos() const override { return distToTarget; }
    void Destroyed(bool) override { ++destroyedCalls; }

protected:
    void GetTargetCandidates(std::vector<ZORV::Unit*>& out) const override {
        out.clear();
        for (auto& r : candidates) {
            if (auto* u = r.get()) {
                out.push_back(u);
            }
        }
    }
};

using zorv_test::Warnings;

inline ZORV::ArmorType Armor(const char* name, std::vector<float> mods) {
    ZORV::ArmorType a;
    a.name = name;
    a.modifiers = std::move(mods);
    return a;
}

inline ZORV::DamageType Damage(const char* name) {
    ZORV::DamageType d;
    d.name = name;
    return d;
}

inline ZORV::Effect MakeEffect(int prefabID, ZORV::_EffType kind) {
    ZORV::Effect e;
    e.prefabID = prefabID;
    e.name = "Effect " + std::to_string(prefabID);
    if (kind == ZORV::_EffType::Modifier) {
        e.SetAsModifier(true);
    } else {
        e.SetAsMultiplier(true);
    }
    return e;
}

struct UnitTest : ::testing::Test {
    engine::Engine eng;
    UnitTest() {
        ZORV::BattleHooks::Clear();
        // Armour 0 plain; armour 1 halves damage type 1 and doubles type 2; armour 2 has a short row.
        ZORV::BattleHooks::resourceCount = [] { return 1; };
        ZORV::DamageTable::Set(
            {Armor("Plain", {1, 1, 1}), Armor("Heavy", {1, 0.5f, 2}), Armor("Odd", {0.25f})},
            {Damage("Normal"), Damage("Pierce"), Damage("Fire")});
        ZORV::EffectCatalogue::Set({});
    }
    ~UnitTest() override {
        ZORV::DamageTable::Unload();
        ZORV::EffectCatalogue::Unload();
        ZORV::BattleHooks::Clear();
    }

    // Builds an inactive object, lets `setup` fill the fields, then wakes it.
    template <class T = TestUnit, class F> T* Make(const std::string& name, F setup, engine::Vec3 pos = {}) {
        engine::GameObject* obj = eng.world().CreateObject(name);
        obj->SetActive(false);
        obj->transform().SetPosition(pos);
        T* u = obj->AddComponent<T>();
        setup(*u);
        obj->SetActive(true);
        return u;
    }
    template <class T = TestUnit> T* Make(const std::string& name, engine::Vec3 pos = {}) {
        return Make<T>(
            name, [](T&) {}, pos);
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            eng.world().RunFixedStep();
        }
    }
    // Whole frames of one physics step each (0.02 s), so routines and per-frame flight run too.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            eng.Frame(0.02);
        }
    }
    // An active tower that is not building, of `type`, named `name`.
    template <class F>
    ZORV::UnitTower* Tower(const std::string& name, ZORV::_TowerType type, F setup, engine::Vec3 pos = {}) {
        return Make<ZORV::UnitTower>(
            name,
            [&](ZORV::UnitTower& t) {
                t.unitName = name;
                t.towerType = type;
                t.constructRemained = -1;
                setup(t);
            },
            pos);
    }
    // A creep standing at `pos` with `hp` hit points (full and current), not on a route.
    template <class F> ZORV::UnitCreep* Creep(const std::string& name, F setup, engine::Vec3 pos = {}) {
        auto* c = Make<ZORV::UnitCreep>(
            name, [&](ZORV::UnitCreep& u) { setup(u); }, pos);
        c->hp = c->GetFullHP();
        c->sh = c->GetFullSH();
        return c;
    }
    ZORV::UnitCreep* Creep(const std::string& name, engine::Vec3 pos = {}) {
        return Creep(
            name, [](ZORV::UnitCreep&) {}, pos);
    }
};

} // namespace unit_test
