#pragma once
// Small wave scenes: start paths of both maps, creep prototypes, and towers handed to the generator as
// the tower manager's list, through the same components the level scene uses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_control.h"
#include "economy/economy_hooks.h"
#include "economy/enemy_panel.h"
#include "economy/rsc_manager.h"
#include "map/path.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "support/shipped_data.h"
#include "support/warnings.h"
#include "units/battle_hooks.h"
#include "units/unit_creep.h"
#include "units/unit_tower.h"
#include "waves/spawn_generator.h"
#include "waves/wave_hooks.h"

namespace waves_test {

using zorv_test::Warnings;

inline void ResetAll() {
    ZORV::GameControl::ResetStatics();
    ZORV::GameControl::hooks = {};
    ZORV::RscManager::ResetStatics();
    enemy_panel::ResetStatics();
    ZORV::BattleHooks::Clear();
    ZORV::EconomyHooks::Clear();
    ZORV::WaveHooks::Clear();
    ZORV::SpawnGenerator::wave_unit_count = 2;
    ZORV::SubWave::blue_spacing_kf = ZORV::SubWave::orange_spacing_kf = 1;
}

struct WavesTest : ::testing::Test {
    Warnings warnings;
    engine::Engine eng{zorv_test::ShippedData()};
    std::vector<ZORV::Path*> paths;
    std::vector<ZORV::UnitTower*> towers;
    bool enemyMode = true;

    WavesTest() {
        ResetAll();
        // Past the levels that keep "Enemy Tank" units out.
        ZORV::GameControl::current_lvl = 5;
        ZORV::BattleHooks::resourceCount = [] { return 1; };
        ZORV::WaveHooks::startPaths = [this] { return paths; };
        ZORV::WaveHooks::enemyMode = [this] { return enemyMode; };
        // Positions keep their order, so position j holds item j.
        ZORV::WaveHooks::shuffle = [](std::vector<int>&) {};
        ZORV::EconomyHooks::active_towers = [this](std::vector<ZORV::UnitTower*>& out) { out = towers; };
    }
    ~WavesTest() override { ResetAll(); }

    engine::World& world() { return eng.world(); }

    // Two top-level paths (the enemy's map) and two bottom-level paths (the player's map).
    void FourPaths() {
        paths = {MakePath("Start_A_"), MakePath("Start_B_"), MakePath("Start_C"), MakePath("Start_D")};
    }
    ZORV::Path* MakePath(const std::string& name) {
        return world().CreateObject(name)->AddComponent<ZORV::Path>();
    }
    // A creep prototype; blue units carry "blue" in their object name.
    ZORV::UnitCreep* Creep(const std::string& unitName, bool blue, int prefabID = -1) {
        engine::GameObject* o = world().CreateObject(blue ? "Creep_blue" : "Creep_orange");
        auto* c = o->AddComponent<ZORV::UnitCreep>();
        c->unitName = unitName;
        c->prefabID = prefabID;
        return c;
    }
    ZORV::UnitTower* Tower(const std::string& unitName, int level = 0, float hp = 5, int prefabID = -1,
                           ZORV::_TowerType type = ZORV::_TowerType::Turret) {
        engine::GameObject* o = world().CreateObject(unitName);
        auto* t = o->AddComponent<ZORV::UnitTower>();
        t->unitName = unitName;
        t->towerType = type;
        t->prefabID = prefabID;
        t->statsList.assign(size_t(level) + 1, ZORV::Stats{});
        for (auto& s : t->statsList) {
            s.hp = hp;
        }
        t->level = level;
        towers.push_back(t);
        return t;
    }
    ZORV::UnitTower* Factory(const std::string& unitName, float hp, int prefabID = -1) {
        return Tower(unitName, 0, hp, prefabID, ZORV::_TowerType::Resource);
    }
    static ZORV::GenItem Item(ZORV::UnitCreep* c, int unitID) {
        ZORV::GenItem g(c);
        g.unitPrefabID = unitID;
        return g;
    }
};

} // namespace waves_test
