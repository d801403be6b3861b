// The authored level scene: everything the game looks up by name is there, the scene loads without a
// single repair, both maps are laid out by the naming rules, and a level plays with or without an enemy
// side. The counters HUD follows the game.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/catalogue_check.h"
#include "core/game_control.h"
#include "core/language.h"
#include "economy/enemy_panel.h"
#include "economy/rsc_manager.h"
#include "economy/tower_manager.h"
#include "map/build_platform.h"
#include "map/path.h"
#include "platform/engine/engine.h"
#include "platform/ui/ui_widgets.h"
#include "screens/register.h"
#include "screens/level_fixture.h"
#include "support/shipped_data.h"
#include "support/warnings.h"
#include "ui/apply_command.h"
#include "ui/command_runner.h"
#include "ui/player_command.h"
#include "waves/spawn_manager.h"

namespace {

using zorv_test::Warnings;

struct LevelScene : zorv_test::LevelFixture {
    Warnings warnings;
};

TEST_F(LevelScene, LoadsCleanlyWithEverythingTheGameLooksUp) {
    Load(1);
    EXPECT_EQ(eng.loader().problems(), 0);
    EXPECT_TRUE(warnings.lines.empty()) << warnings.lines.front();
    engine::World& w = eng.world();
    for (int v = 1; v <= 4; ++v) {
        for (const char* side : {"my", "enemy"}) {
            const std::string name = "lvl" + std::to_string(v) + "_" + side + "_base";
            engine::GameObject* o = w.FindObject(name);
            ASSERT_NE(o, nullptr) << name;
            // Level 1 shows variant 1 only.
            EXPECT_EQ(o->activeSelf(), v == 1) << name;
        }
    }
    for (const char* name : {"Tower_Block_base", "Enemy_Tower_Block_base", "UI/UICamera/Canvas_BuildButtons",
                             "ZORV/UI/UICamera_Screen/Canvas_HUD/LayoutControl_enemy/money/Text",
                             "ZORV/UI/UICamera_Screen/Canvas_HUD/LayoutControl_enemy/ItemLife/Text",
                             "ZORV/UI/UICamera_Screen/Canvas_HUD/LayoutControl_enemy/ItemLife/Image",
                             "ZORV/UI/UICamera_Screen/Canvas_HUD/LayoutControl_enemy/ItemWave/Text"}) {
        EXPECT_NE(w.FindPath(name), nullptr) << name;
    }
}

TEST_F(LevelScene, MapsFollowTheNamingRules) {
    Load(2);
    // Two start paths per map, each heading its own routes, so a guidance system has a real choice.
    std::vector<std::string> top, bottom;
    for (ZORV::Path* p : ZORV::Path::GetAllStartingPath()) {
        (p->is_top_level() ? top : bottom).push_back(p->gameObject().name());
    }
    EXPECT_EQ(top, (std::vector<std::string>{"PathN_", "PathS_", "PathS_"}));
    EXPECT_EQ(bottom, (std::vector<std::string>{"PathN", "PathS", "PathS"}));
    // The enemy builds factories on the player's map and towers on its own; the player's platforms are
    // left out of its lists.
    auto names = [](const auto& list) {
        std::string s;
        for (const auto& p : list) {
            s += p->gameObject().name() + " ";
        }
        return s;
    };
    EXPECT_EQ(names(ZORV::TowerManager::platform_list_top), "Yard ");
    EXPECT_EQ(names(ZORV::TowerManager::platform_list_bottom), "Field_ ");
    for (const auto& p : ZORV::TowerManager::platform_list) {
        EXPECT_EQ(p->gameObject().layer(), 29);
        EXPECT_TRUE(p->formatted);
    }
    EXPECT_EQ(ZORV::TowerManager::GetBuildableList().size(), 30u);
}

TEST_F(LevelScene, FirstLevelHasNoEnemySideAndLaterOnesDo) {
    struct Case {
        int level;
        bool enemy;
        int variant;
    } cases[] = {{1, false, 1}, {2, true, 2}, {5, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        ZORV::ResetGameStatics();
        Load(c.level);
        Play(1.0);
        EXPECT_EQ(enemy_panel::is_enemy_mode_avaiable(), c.enemy);
        EXPECT_EQ(ZORV::GameControl::GetBaseVariant(), c.variant);
        EXPECT_EQ(ZORV::GameControl::current_lvl, c.level);
    }
}

TEST_F(LevelScene, WavesStartByThemselvesAndTheCountersFollow) {
    ZORV::SetCurrentLanguage(ZORV::Language::English);
    Load(2);
    Play(20.0);
    EXPECT_GE(ZORV::SpawnManager::GetCurrentWaveIndex(), 1);
    EXPECT_FALSE(ZORV::SpawnManager::GetActiveUnitList()->empty());
    const std::string hud = "ZORV/UI/UICamera_Screen/Canvas_HUD/LayoutControl_player/HudCounters/";
    const int money = (*ZORV::RscManager::GetResourceList())[0];
    EXPECT_EQ(Label((hud + "ItemRsc/Text").c_str()), std::to_string(money));
    EXPECT_EQ(Label((hud + "ItemLife/Text").c_str()),
              std::to_string(ZORV::GameControl::GetCurrentLife()) + "/" +
                  std::to_string(ZORV::GameControl::GetLifeCap()));
    // Endless waves: the number alone.
    EXPECT_EQ(Label((hud + "ItemWave/Text").c_str()),
              std::to_string(ZORV::SpawnManager::GetCurrentWaveIndex() + 1));
    EXPECT_EQ(Label((hud + "ItemWave/Caption").c_str()), "Wave");
    ZORV::SetCurrentLanguage(ZORV::Language::Russian);
    Play(0.1);
    EXPECT_EQ(Label((hud + "ItemWave/Caption").c_str()), "Волна");
    ZORV::SetCurrentLanguage(ZORV::Language::English);
}

} // namespace

namespace {

ZORV::UnitTower* Prototype(const std::string& englishName) {
    for (ZORV::UnitTower* t : ZORV::TowerManager::GetBuildableList()) {
        if (t->unitName.find("[en]" + englishName + "[/en]") != std::string::npos) {
            return t;
        }
    }
    return nullptr;
}

TEST_F(LevelScene, EachSidesTowersKillTheOtherSidesUnitsOnTheirMap) {
    Load(2);
    Play(0.1);
    // A machine gun on each field, beside the line the columns take across it.
    struct Build {
        const char* platform;
        const char* prototype;
    } builds[] = {{"FieldB", "Machine Gun Tower"}, {"Field_", "Enemy Machine Gun Tower"}};
    for (const Build& b : builds) {
        ZORV::BuildPlatform* p = ZORV::FindPlatform(b.platform);
        ZORV::UnitTower* proto = Prototype(b.prototype);
        ASSERT_NE(p, nullptr) << b.platform;
        ASSERT_NE(proto, nullptr) << b.prototype;
        const int cols = int(p->size.x), rows = int(p->size.y);
        const int node = (rows / 2 - 1) * cols + cols / 2;
        ASSERT_TRUE(ZORV::TowerManager::BuildTower(proto, p, node, false).ok) << b.platform;
    }
    Play(90.0);
    const ZORV::MatchTally t = ZORV::SpawnManager::GetTally();
    EXPECT_GT(t.killed_orange, 0) << t.spawned_orange << " " << t.arrived_orange;
    EXPECT_GT(t.killed_blue, 0) << t.spawned_blue << " " << t.arrived_blue;
}

} // namespace

namespace {

// Plays level 2 with the committed command file and seed 7 until the level ends (or 600 s of game time),
// as `zorv --headless --level 2 --seed 7 --lang en --commands tests/screens/data/level2_commands.jsonl`
// does, and returns the end state's hash.
uint64_t ReplayLevelTwo() {
    ZORV::ResetGameStatics();
    engine::EngineOptions o = zorv_test::ShippedData();
    o.seed = 7;
    engine::Engine eng(o);
    ZORV::RegisterGameComponents(eng.registry());
    ZORV::SetCurrentLanguage(ZORV::Language::English);
    EXPECT_EQ(ZORV::CheckRequiredCatalogues(), "");
    ZORV::GameControl::SetStartLevelOverride(2);
    ZORV::CommandFile file = ZORV::LoadCommands(ZORV_SOURCE_DIR "/tests/screens/data/level2_commands.jsonl");
    EXPECT_EQ(file.error, "");
    EXPECT_TRUE(eng.LoadScene("Level"));
    EXPECT_EQ(ZORV::CheckCommandsAgainstScene(file), "");
    ZORV::PlayerCommands commands;
    commands.Schedule(std::move(file.commands));
    auto& clock = eng.world().clock();
    while (!ZORV::GameControl::IsGameOver() && clock.time() < 600.0 - 1e-9) {
        commands.BeginFrame(eng);
        eng.Frame(clock.SimulatedFrameTime());
    }
    // The recording ends the level; who wins follows the balance of the day, which the pin records.
    EXPECT_TRUE(ZORV::GameControl::IsGameOver());
    // As the command line does: the widgets moved in the last frame placed, as a drawn frame has them.
    engine::UpdateUILayout(eng.world());
    // As the summary does: the widgets moved in the last frame are placed before the hash is taken.
    engine::UpdateUILayout(eng.world());
    return eng.StateHash();
}

TEST(LevelReplay, SeedAndCommandFileGiveThePinnedEndState) {
    const uint64_t first = ReplayLevelTwo();
    EXPECT_EQ(ReplayLevelTwo(), first);
    // Pinned from a run of the game. Any change to the game's rules, its data or the level scene moves it:
    // check that the change was meant to alter play, then pin the new value that the same command line of
    // `zorv` prints as "hash".
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(first));
    EXPECT_STREQ(hex, "f3c2689123152596");
    ZORV::ResetGameStatics();
}

} // namespace
