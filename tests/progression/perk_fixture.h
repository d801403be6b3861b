/*
 * Builds perk records and plays them through a live scene. A test shapes neutral perks from
 * MakePerk, passes them to Manager, which starts a manager over them, and then buys with Buy and
 * queries PerkManager. Much of the state involved is static, so the fixture clears it both before
 * and after each test. Popups and perk currency changes are collected in vectors for the test to
 * compare.
 */
#pragma once
// A scene with a perk manager whose perk list the test writes, beside the money manager and, where a
// test needs them, the game control and the spawn manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_control.h"
#include "core/zorv.h"
#include "economy/economy_hooks.h"
#include "economy/rsc_manager.h"
#include "platform/engine/engine.h"
#include "progression/perk_manager.h"
#include "progression/register.h"
#include "support/shipped_data.h"
#include "support/warnings.h"
#include "units/battle_hooks.h"
#include "waves/spawn_manager.h"
#include "waves/wave_hooks.h"

namespace perk_test {

using ZORV::_EffType;
using ZORV::_PerkType;
using ZORV::Perk;
using ZORV::PerkManager;

// This state is static and outlives a test's engine, so anything left here would change the
// results of the next test.
inline void ResetAll() {
    ZORV::GameControl::ResetStatics();
    ZORV::GameControl::hooks = {};
    ZORV::RscManager::ResetStatics();
    ZORV::BattleHooks::Clear();
    ZORV::EconomyHooks::Clear();
    ZORV::WaveHooks::Clear();
    PerkManager::ResetSceneLists();
    PerkManager::SetResourceCount(0);
}

// A perk of `type` whose effect is the neutral record of its kind, one resource wide.
inline Perk MakePerk(int id, _PerkType type, _EffType eff = _EffType::Modifier) {
    Perk p;
    p.prefabID = id;
    p.name = "[en]Perk " + std::to_string(id) + "[/en][ru]Перк " + std::to_string(id) + "[/ru]";
    p.type = type;
    p.effType = eff;
    p.minPerkCount = 0;
    if (eff == _EffType::Multiplier) {
        p.effect.SetAsMultiplier(true);
    } else {
        p.effect.SetAsModifier(true);
    }
    // The value that changes nothing: 0 where perks add, 1 where they multiply. A test then sees
    // only the fields it sets itself.
    const float n = eff == _EffType::Multiplier ? 1.f : 0.f;
    p.effect.stats.cost = {n};
    p.effect.stats.rscGain = {n};
    return p;
}

struct PerkTest : ::testing::Test {
    zorv_test::Warnings warnings;
    engine::Engine eng{zorv_test::ShippedData()};
    std::vector<std::string> popups;
    std::vector<int> perkRscEvents;
    ZORV::Subscription<const std::string&, bool, bool> popupSub;
    ZORV::Subscription<int> perkRscSub;

    PerkTest() {
        ResetAll();
        // Must follow ResetAll, which clears the battle hooks. One resource matches the one-entry
        // lists of MakePerk.
        ZORV::BattleHooks::resourceCount = [] { return 1; };
        ZORV::InstallPerkWaveHooks();
        popupSub.Set(ZORV::ZORV::onPopupMessageE, [this](const std::string& m, bool, bool) { popups.push_back(m); });
        perkRscSub.Set(ZORV::ZORV::onPerkRscChangedE, [this](int v) { perkRscEvents.push_back(v); });
    }
    ~PerkTest() override {
        // Both callbacks capture this fixture, so they must not stay subscribed after it is gone.
        popupSub.Reset();
        perkRscSub.Reset();
        ResetAll();
    }

    template <class T, class F> T* Make(const std::string& name, F setup) {
        engine::GameObject* obj = eng.world().CreateObject(name);
        // The object is inactive while the component is added and set up, so the values from setup
        // are in place before it becomes active.
        obj->SetActive(false);
        T* c = obj->AddComponent<T>();
        setup(*c);
        obj->SetActive(true);
        return c;
    }

    ZORV::RscManager* Money(int amount) {
        return Make<ZORV::RscManager>("RscManager", [&](ZORV::RscManager& m) { m.rscList = {amount}; });
    }

    // The manager as a scene starts it: created, its list replaced by `perks`, then started.
    PerkManager* Manager(std::vector<Perk> perks, int rsc = 0, std::vector<int> purchased = {}) {
        PerkManager* m = Make<PerkManager>("PerkManager", [&](PerkManager& pm) {
            pm.rsc = rsc;
            pm.purchasedPrefabIDList = purchased;
        });
        // Replacing the list comes after creation and before Start, so Start works on the test's
        // perks and restores purchases against them.
        m->perkList = std::move(perks);
        m->Start();
        return m;
    }

    // Gives the record the manager holds. The perks a test built were copied into Manager, so
    // those locals never show a purchase.
    Perk& At(int prefabID) {
        Perk* p = PerkManager::GetPerk(prefabID);
        EXPECT_NE(p, nullptr) << prefabID;
        return *p;
    }
    // PurchasePerk takes a position in the list, not an id: a lone perk with id 7 is bought as
    // index 0.
    bool Buy(int prefabID) { return PerkManager::PurchasePerk(PerkManager::GetPerkIndex(prefabID)); }
};

} // namespace perk_test
