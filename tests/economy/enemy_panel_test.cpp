/*
 * Checks the enemy's money and life counters, from their start-up values through lost lives to the
 * HUD texts and the heart animation. Most tests build a corner and a money manager, call Settle so
 * the panel's start derives the enemy's values, then overwrite the static counters and call the
 * function under test. That order matters, because the start would replace values written earlier.
 * Cases that share a test clear the scene first, since their objects use the same paths and the
 * panel is reached through a static instance.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/register.h"
#include "core/text_localization.h"
#include "economy/economy_fixture.h"
#include "units/unit_tower.h"

namespace economy_test {
namespace {

using ZORV::GameControl;
using ZORV::RscManager;

struct EnemySide : EconomyTest {
    // The player's own lives, which decide the winner when the level ends.
    GameControl* Control(int life) {
        return Make<GameControl>("GameControl", [&](GameControl& g) { g.life = life; });
    }
    // Bases share one object name, so unitName is what tells them apart. The 50 hit points are the
    // baseline for the damage expected below.
    ZORV::UnitTower* Base(const std::string& unitName) {
        return Make<ZORV::UnitTower>("Enemy_Tower_Block_base", [&](ZORV::UnitTower& t) {
            t.unitName = unitName;
            t.towerType = ZORV::_TowerType::Block;
            t.constructRemained = -1;
            t.hp = 50;
        });
    }
    engine::Text* LifeText() { return TextAt("LayoutControl_enemy/ItemLife/Text"); }
    engine::Text* MoneyText() { return TextAt("LayoutControl_enemy/money/Text"); }
    // Dereferences the lookup directly, so the corner must already exist.
    engine::Image* Heart() {
        return eng.world().FindPath("LayoutControl_enemy/ItemLife/Image")->GetComponent<engine::Image>();
    }
};

// ------------------------------------------------------------------------------------ enemy side

TEST_F(EnemySide, DecidedByTheShownEnemyMoneyItem) {
    EXPECT_FALSE(enemy_panel::is_enemy_mode_avaiable()) << "no enemy corner at all";
    enemy_panel* p = Corner(true);
    EXPECT_TRUE(enemy_panel::is_enemy_mode_avaiable());
    engine::GameObject* money = eng.world().FindPath("LayoutControl_enemy/money");
    money->SetActive(false);
    EXPECT_FALSE(enemy_panel::is_enemy_mode_avaiable()) << "hidden money item";
    money->SetActive(true);
    // The money item itself stays active here; hiding its parent is enough to end enemy mode.
    p->gameObject().SetActive(false);
    EXPECT_FALSE(enemy_panel::is_enemy_mode_avaiable()) << "hidden enemy corner";
    p->gameObject().SetActive(true);
    EXPECT_TRUE(enemy_panel::is_enemy_mode_avaiable());
    EXPECT_TRUE(ZORV::BattleHooks::EnemyModeAvailable());
}

TEST_F(EnemySide, MoneyMovesOnlyWithAnEnemySide) {
    for (bool side : {true, false}) {
        SCOPED_TRACE(side ? "enemy side" : "no enemy side");
        eng.world().ClearScene();
        // Finishes the pending destruction so that lookups by path find the new corner, not the
        // one from the previous case.
        eng.world().FlushDestroyed();
        Corner(side);
        Settle();
        // Set after Settle because the start writes the enemy's own share here. With an enemy side
        // 5 + 7 gives 12; without one both the number and the text stay as they were.
        enemy_panel::current_money = 5;
        enemy_panel::update_money(7);
        EXPECT_EQ(enemy_panel::current_money, side ? 12 : 5);
        EXPECT_EQ(MoneyText()->text, side ? "12" : "0");
    }
}

// ------------------------------------------------------------------------------------ start-up

TEST_F(EnemySide, StartSharesThePlayersMoneyAndNominalLife) {
    // Money is the player's amount times kf_money, cut to a whole number: 55 * 1.1 = 60.5 gives
    // 60. The lives fit a nominal 20 times kf_life: 20 * 0.616 = 12.32 gives 12, and 20 * 1.078 =
    // 21.56 gives 21.
    struct Case {
        const char* name;
        float kfMoney, kfLife;
        int playerMoney;
        int money, life;
    };
    const Case cases[] = {
        {"process start", 0.5f, 0.5f, 100, 50, 10},
        {"level 2", 0.7f, 0.616f, 180, 126, 12},
        {"level 6", 1.1f, 1.078f, 55, 60, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng.world().ClearScene();
        eng.world().FlushDestroyed();
        // Both factors must be in place before Settle, when the panel's start reads them.
        enemy_panel::kf_money = c.kfMoney;
        enemy_panel::kf_life = c.kfLife;
        Corner(true);
        Manager({c.playerMoney, 0});
        Settle();
        EXPECT_EQ(enemy_panel::current_money, c.money);
        EXPECT_EQ(enemy_panel::current_life, c.life);
        EXPECT_EQ(MoneyText()->text, std::to_string(c.money));
        EXPECT_EQ(LifeText()->text, std::to_string(c.life));
        EXPECT_FALSE(enemy_panel::instance->is_life_animation_needed)
            << "the placeholder is replaced quietly";
    }
}

TEST_F(EnemySide, WithoutEnemySideOnlyTheWaveTextIsKept) {
    // A marker value: a start that computed the enemy's share of 100 would replace it.
    enemy_panel::current_money = 33;
    enemy_panel* p = Corner(false);
    Manager({100, 0});
    Settle();
    EXPECT_EQ(enemy_panel::current_money, 33);
    EXPECT_FALSE(p->money_txt);
    ASSERT_TRUE(p->wave_txt);
    enemy_panel::set_wave(3, 4);
    EXPECT_EQ(TextAt("LayoutControl_enemy/ItemWave/Text")->text, "3 / 4");
}

TEST_F(EnemySide, AuthoredTextsSkipTheStartUp) {
    enemy_panel::current_money = 33;
    engine::GameObject* own = eng.world().CreateObject("OwnText");
    auto* ownText = own->AddComponent<engine::Text>();
    enemy_panel* p = Corner(true);
    // The panel is awake but its start is still pending, so this text counts as authored. The
    // start then leaves both the money and the life text alone, although the corner has items for
    // them.
    p->money_txt = ownText;
    Manager({100, 0});
    Settle();
    EXPECT_EQ(enemy_panel::current_money, 33);
    EXPECT_FALSE(p->life_txt);
}

// ------------------------------------------------------------------------------------ lives

TEST_F(EnemySide, LostLivesHitTheBaseUntilTheLastEndsTheLevel) {
    struct Case {
        const char* name;
        int lives, delta;
        bool enemySide;
        int lifeAfter;
        bool over;
        float baseHp;
    };
    // The base loses one hit point unless the call ends the level: 10 - 1 leaves 9 lives and a
    // base at 49, while 1 - 1 ends the level with the base still at 50. Without an enemy side,
    // reaching zero ends nothing and the base is hit.
    const Case cases[] = {
        {"lives left", 10, 1, true, 9, false, 49},
        {"the last life", 1, 1, true, 0, true, 50},
        {"more than left", 2, 5, true, -3, true, 50},
        {"no enemy side", 1, 1, false, 0, false, 49},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng.world().ClearScene();
        eng.world().FlushDestroyed();
        // Four lives left for the player, so the level's end counts as a win.
        GameControl* gc = Control(4);
        Corner(c.enemySide);
        Manager({100, 0});
        ZORV::UnitTower* base = Base("Enemy Base");
        Settle();
        // Replaces the lives the start computed, so it has to follow Settle.
        enemy_panel::current_life = c.lives;
        ZORV::BattleHooks::EnemyLostLife(c.delta);
        EXPECT_EQ(enemy_panel::current_life, c.lifeAfter);
        EXPECT_EQ(GameControl::IsGameOver(), c.over);
        if (c.over) {
            EXPECT_TRUE(gc->playerWon) << "the winner follows the player's own lives";
        }
        EXPECT_FLOAT_EQ(base->hp, c.baseHp);
        if (c.enemySide) {
            // Also under the end-of-level screen: the base shows what is left of it, never below none.
            EXPECT_EQ(LifeText()->text, std::to_string(std::max(c.lifeAfter, 0)));
        }
    }
}

TEST_F(EnemySide, BaseIsFoundByItsNameAndHitOncePerCall) {
    Corner(true);
    Manager({100, 0});
    // Made first, so a search that took the first tower with the right object name would pick the
    // wrong one.
    ZORV::UnitTower* decoy = Base("Player Base");
    ZORV::UnitTower* base = Base("[en]Enemy Base[/en][ru]База[/ru]");
    Settle();
    enemy_panel::current_life = 10;
    for (int i = 0; i < 3; ++i) {
        enemy_panel::substract_life(1);
    }
    EXPECT_FLOAT_EQ(base->hp, 47);
    EXPECT_FLOAT_EQ(decoy->hp, 50);
    EXPECT_EQ(enemy_panel::instance->enemy_base.get(), base);
    eng.world().Destroy(&base->gameObject());
    // The life count still drops without a base: 10 - 3 - 1 leaves 6.
    enemy_panel::substract_life(1); // a base that is gone is not hit
    EXPECT_EQ(enemy_panel::current_life, 6);
}

TEST_F(EnemySide, HeartShrinksAndPopsBackExceptAtFastSpeed) {
    for (bool fast : {false, true}) {
        SCOPED_TRACE(fast ? "fast" : "normal");
        eng.world().ClearScene();
        eng.world().FlushDestroyed();
        Corner(true);
        Manager({100, 0});
        Settle();
        // Set after the scene has settled, so only the loss of a life happens at this speed.
        engine::Time::SetTimeScale(fast ? GameControl::quick_time_scale : GameControl::slow_time_scale);
        enemy_panel::substract_life(1);
        // The start gave 20 * 0.5 = 10 lives, so one lost life leaves 9.
        EXPECT_EQ(LifeText()->text, "9");
        EXPECT_EQ(enemy_panel::instance->is_life_animation_needed, !fast);
        if (fast) {
            continue;
        }
        engine::Image* heart = Heart();
        Frames(1);
        // Each frame takes 0.025 off the fill and 0.015 off the scale, which begins at 1.6. After
        // 38 frames the fill is 0.05 and the scale 1.6 - 38 * 0.015 = 1.03; the next frame brings
        // the fill to 0.025, and both return to 1.
        EXPECT_NEAR(heart->fillAmount, 0.975f, 1e-5f);
        EXPECT_NEAR(heart->transform().localScale().x, 1.585f, 1e-5f);
        // Depth is left out of the pop; only x and y are scaled.
        EXPECT_FLOAT_EQ(heart->transform().localScale().z, 1);
        Frames(37);
        EXPECT_TRUE(enemy_panel::instance->is_life_animation_needed);
        EXPECT_NEAR(heart->transform().localScale().y, 1.03f, 1e-4f);
        Frames(1); // the 39th frame takes the fill below 0.03
        EXPECT_FALSE(enemy_panel::instance->is_life_animation_needed);
        EXPECT_FLOAT_EQ(heart->fillAmount, 1);
        EXPECT_FLOAT_EQ(heart->transform().localScale().x, 1);
    }
    // The time scale is global and ResetAll has no call of its own for it, so the fast value must
    // not reach later tests.
    engine::Time::SetTimeScale(1);
}

TEST_F(EnemySide, UpdateLifeWritesTheFullHudPaths) {
    engine::World& w = eng.world();
    engine::GameObject* parent = w.CreateObject("ZORV");
    for (const char* n : {"UI", "UICamera_Screen", "Canvas_HUD"}) {
        parent = w.CreateObject(n, parent);
    }
    enemy_panel* p = Corner(true);
    // Moves the corner under the nested HUD parents. The short paths used by LifeText and
    // MoneyText still find it there.
    p->gameObject().SetParent(parent, false);
    enemy_panel::current_life = 7;
    enemy_panel::current_money = 321;
    // Called without Settle, so the pending start cannot replace the 7 and 321 set above.
    p->update_life();
    EXPECT_EQ(LifeText()->text, "7");
    EXPECT_EQ(MoneyText()->text, "321");
    EXPECT_FALSE(p->is_life_animation_needed);
}

// ------------------------------------------------------------------------------------ game control hooks

TEST_F(EnemySide, GameControlHooksKeepWhatWasInstalledBefore) {
    std::vector<float> cardHandFactors;
    std::vector<bool> hudStates;
    // The two recorders must be in place before InstallEconomyHooks, which has to chain to them
    // instead of replacing them.
    GameControl::hooks = {};
    GameControl::hooks.applyEnemyStrength = [&](const ZORV::EnemyStrength& s) {
        cardHandFactors.push_back(s.enemy_activity_kf);
    };
    GameControl::hooks.uiStateChanged = [&](bool active) { hudStates.push_back(active); };
    ZORV::InstallEconomyHooks();

    GameControl::hooks.applyEnemyStrength(GameControl::StrengthOf(6));
    EXPECT_FLOAT_EQ(enemy_panel::kf_money, 4.82f);
    EXPECT_FLOAT_EQ(enemy_panel::kf_life, 1.155f);
    // The hook sets the lives at once, before any panel exists: 20 * 1.155 = 23.1 gives 23.
    EXPECT_EQ(enemy_panel::current_life, 23);
    ASSERT_EQ(cardHandFactors.size(), 1u);
    EXPECT_FLOAT_EQ(cardHandFactors[0], 0.51f);

    Corner(true);
    Manager({100, 0});
    Settle();
    // Differs from what the start wrote, so the text can show 77 only if the state change
    // refreshed it.
    enemy_panel::current_money = 77;
    GameControl::ui_state(false);
    EXPECT_EQ(MoneyText()->text, "77") << "the card-canvas switch refreshes the enemy counters";
    EXPECT_EQ(hudStates, std::vector<bool>{false});
}

// ------------------------------------------------------------------------------------ level start

using LevelStart = EconomyTest;

// The game control's creation writes the tutorial money and the enemy factors before the money manager
// and the panel have run their own start-up.
TEST_F(LevelStart, SecondLevelStartsWithTutorialMoneyAndItsEnemyShare) {
    // The fixture registers just the economy components, and this scene also needs the core ones.
    ZORV::RegisterCoreComponents(eng.registry());
    // Has to precede loading, since creating the game control already applies the level.
    GameControl::SetStartLevelOverride(2);
    ASSERT_TRUE(eng.LoadScene("level"));
    EXPECT_EQ(GameControl::current_lvl, 2);
    ASSERT_TRUE(RscManager::instance);
    // The tutorial's 180 is there before Settle, and the manager's own start must not undo it.
    EXPECT_EQ(RscManager::instance->rscList, (std::vector<int>{180, 0}));
    EXPECT_FLOAT_EQ(enemy_panel::kf_money, 0.98f);
    EXPECT_EQ(enemy_panel::current_life, 20);
    EXPECT_EQ(GameControl::GetEnemyLife(), 20);
    Settle();
    EXPECT_TRUE(enemy_panel::is_enemy_mode_avaiable());
    // The panel's start takes its share of the tutorial money: 180 * 0.98 = 176.4, cut to 176.
    EXPECT_EQ(enemy_panel::current_money, 176);
    EXPECT_EQ(TextAt("LayoutControl_enemy/ItemLife/Text")->text, "20");
    EXPECT_EQ(GameControl::hooks.setPlayerMoney(90), true);
    EXPECT_EQ(RscManager::GetMoney(), 90);
}

} // namespace
} // namespace economy_test
