/*
 * Builds a fresh engine for each test and records the resource, popup and card-refresh events it
 * raises. A test makes its objects with the factory helpers, then calls Settle so their pending
 * starts run, and after that sets the static values it wants to examine. The game state lives in
 * statics that outlast the engine, so they are reset both before and after each test.
 */
#pragma once
// Small economy scenes: an engine over a two-resource catalogue (money, and a carried crystal), the money
// manager, and the enemy corner of the HUD with or without an enemy side.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_control.h"
#include "core/rsc_db.h"
#include "core/text_localization.h"
#include "core/zorv.h"
#include "economy/economy_hooks.h"
#include "economy/enemy_panel.h"
#include "economy/register.h"
#include "economy/rsc_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/ui/ui_widgets.h"
#include "support/warnings.h"
#include "units/battle_hooks.h"

namespace economy_test {

using zorv_test::Warnings;

// Drops static state and installed callbacks together, since a callback left behind could refer to
// a test object that no longer exists.
inline void ResetAll() {
    ZORV::RscManager::ResetStatics();
    enemy_panel::ResetStatics();
    ZORV::GameControl::ResetStatics();
    ZORV::GameControl::hooks = {};
    ZORV::BattleHooks::Clear();
    ZORV::EconomyHooks::Clear();
    ZORV::Rsc_DB::Reset();
}

// The two literals join at compile time, so the data folder does not depend on the working
// directory.
inline engine::EngineOptions Options() {
    engine::EngineOptions o;
    o.dataDir = ZORV_SOURCE_DIR "/tests/economy/data";
    return o;
}

struct EconomyTest : ::testing::Test {
    Warnings warnings; // before the engine, so start-up warnings are caught too
    engine::Engine eng{Options()};
    std::vector<std::vector<int>> rscEvents;
    std::vector<std::string> popups;
    std::vector<int> refreshes;
    ZORV::Subscription<const std::vector<int>&> rscSub;
    ZORV::Subscription<const std::string&, bool, bool> popupSub;

    EconomyTest() {
        ResetAll();
        ZORV::RegisterEconomyComponents(eng.registry());
        rscSub.Set(ZORV::ZORV::onRscChangedE, [this](const std::vector<int>& l) { rscEvents.push_back(l); });
        popupSub.Set(ZORV::ZORV::onPopupMessageE,
                     [this](const std::string& m, bool, bool) { popups.push_back(m); });
        // Taking this slot also keeps InstallEconomyHooks from filling it with an enemy purchase
        // attempt.
        ZORV::EconomyHooks::update_availability_to_buy = [this](int cash) { refreshes.push_back(cash); };
    }
    ~EconomyTest() override {
        // The callbacks capture this fixture, so they go first. Members are destroyed after this
        // body, so the engine still exists while ResetAll runs.
        rscSub.Reset();
        popupSub.Reset();
        ResetAll();
    }

    // An inactive object, filled by `setup`, then woken.
    template <class T, class F>
    T* Make(const std::string& name, F setup, engine::GameObject* parent = nullptr) {
        engine::GameObject* obj = eng.world().CreateObject(name, parent);
        // Waking waits until the fields are filled, so the component never wakes with half-set
        // values.
        obj->SetActive(false);
        T* c = obj->AddComponent<T>();
        setup(*c);
        obj->SetActive(true);
        return c;
    }

    // The first entry of rsc is money, the second the crystal. Regeneration is off by default, so
    // amounts change only through what a test does.
    ZORV::RscManager* Manager(std::vector<int> rsc, bool regen = false, std::vector<float> rates = {}) {
        return Make<ZORV::RscManager>("RscManager", [&](ZORV::RscManager& m) {
            m.rscList = std::move(rsc);
            m.regenerateRsc = regen;
            m.regenModList = std::move(rates);
        });
    }

    // The enemy corner: LayoutControl_enemy with money/Text, ItemLife/Text, ItemLife/Image and
    // ItemWave/Text; the money item is shown only with an enemy side.
    enemy_panel* Corner(bool enemySide) {
        engine::World& w = eng.world();
        engine::GameObject* root = w.CreateObject("LayoutControl_enemy");
        root->SetActive(false);
        auto item = [&](const char* name, bool active) {
            engine::GameObject* o = w.CreateObject(name, root);
            o->SetActive(active);
            return o;
        };
        engine::GameObject* money = item("money", enemySide);
        w.CreateObject("Text", money)->AddComponent<engine::Text>()->text = "0";
        engine::GameObject* life = item("ItemLife", enemySide);
        w.CreateObject("Text", life)->AddComponent<engine::Text>()->text = enemy_panel::kLifePlaceholder;
        w.CreateObject("Image", life)->AddComponent<engine::Image>();
        // The wave counter takes the place of the money and life items when there is no enemy
        // side.
        engine::GameObject* wave = item("ItemWave", !enemySide);
        w.CreateObject("Text", wave)->AddComponent<engine::Text>();
        // Added after the children and while the root is inactive, so the whole corner exists when
        // the panel wakes.
        auto* p = root->AddComponent<enemy_panel>();
        root->SetActive(true);
        return p;
    }

    // Gives null when the path or its text component is absent; callers that dereference it need
    // the corner built first.
    engine::Text* TextAt(const char* path) {
        engine::GameObject* o = eng.world().FindPath(path);
        return o ? o->GetComponent<engine::Text>() : nullptr;
    }

    // Runs the pending starts without a physics step.
    void Settle() { eng.Frame(0); }
    // Runs fixed steps directly, without a frame around them.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            eng.world().RunFixedStep();
        }
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            eng.Frame(0.02);
        }
    }
};

} // namespace economy_test
