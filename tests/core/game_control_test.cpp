/*
 * Drives the game control through whole scene loads and checks what it leaves behind in its
 * statics, the stored preferences, the scene objects and the engine services. Most checks follow
 * one path: set preferences, hooks or a start level override, load the level scene, call static
 * operations, then read the results. Preferences and hooks have to be in place before the load,
 * because the level choice, the tutorial step and the strength factors are settled while the scene
 * starts. Statics outlive a scene and an engine, so the fixture resets them on both sides of each
 * test.
 */
#include <algorithm>
#include "core/game_control.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/language_guard.h"
#include "core/register.h"
#include "core/tdsave.h"
#include "core/zorv.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace {

using ZORV::_GameState;
using ZORV::GameControl;
using ZORV::TDSave;
using Hub = ZORV::ZORV;

// Gives each test a fresh engine with the core components registered, and records the life and
// game-over events in the order they are raised. No scene is loaded here, so a test can still
// prepare preferences and hooks, or leave the game control absent on purpose.
class GameControlTest : public ::testing::Test {
protected:
    // Statics and hooks are cleared before the engine exists, so that nothing an earlier test left
    // behind can steer the first load. Component registration has to come before any scene load,
    // since scenes name their components by type.
    GameControlTest() {
        GameControl::ResetStatics();
        GameControl::hooks = {};
        engine::EngineOptions o;
        o.dataDir = ZORV_SOURCE_DIR "/tests/core/data";
        eng = std::make_unique<engine::Engine>(o);
        ZORV::RegisterCoreComponents(eng->registry());
        lifeToken = Hub::onLifeChangedE.Subscribe([this](int v) { lifeEvents.push_back(v); });
        overToken = Hub::onGameOverE.Subscribe([this](bool won) { overEvents.push_back(won); });
    }
    // The event hubs are static and their listeners capture this fixture, so they are unsubscribed
    // first; otherwise a later event would write into destroyed vectors. The engine goes next, and
    // the statics are reset last so that teardown cannot leave values in them.
    ~GameControlTest() override {
        Hub::onLifeChangedE.Unsubscribe(lifeToken);
        Hub::onGameOverE.Unsubscribe(overToken);
        eng.reset();
        GameControl::ResetStatics();
        GameControl::hooks = {};
    }
    // The load is checked with EXPECT because the fatal ASSERT form cannot be used in a function
    // that returns a value. Callers that go on to use the pointer therefore assert that it is not
    // null themselves.
    GameControl* Load() {
        EXPECT_TRUE(eng->LoadScene("level"));
        return GameControl::instance.get();
    }
    // A missing object and a hidden one both give false, so an expected false does not prove that
    // the object exists.
    bool Active(const char* name) const {
        engine::GameObject* o = eng->world().FindObject(name);
        return o && o->activeSelf();
    }
    // Collects which of the four base variants are visible. The player's base decides whether a
    // variant is listed; a mismatch with the enemy's base fails the test but does not stop the
    // loop. At level 6 only the lvl2 pair is active and the result is {2}.
    std::vector<int> ShownVariants() const {
        std::vector<int> out;
        for (int v = 1; v <= 4; ++v) {
            std::string n = std::to_string(v);
            bool my = Active(("lvl" + n + "_my_base").c_str());
            bool enemy = Active(("lvl" + n + "_enemy_base").c_str());
            EXPECT_EQ(my, enemy) << "variant " << v << " is shown as a pair";
            if (my) {
                out.push_back(v);
            }
        }
        return out;
    }

    std::unique_ptr<engine::Engine> eng;
    std::vector<int> lifeEvents;
    std::vector<bool> overEvents;
    // Tokens handed out by the two event hubs, kept only so that the destructor can unsubscribe.
    int lifeToken = 0, overToken = 0;
};

// The money rows fit 0.5 + 0.12 * level², so level 6 gives 0.5 + 4.32 = 4.82. The life rows fit
// 0.924 + 0.0385 * level. Activity fits 0.15 + 0.06 * level but stops at 1.0, which level 15
// shows, as it would otherwise reach 1.05. Variants repeat every four levels: level 5 is back at
// 1, and so is level 1001.
TEST(GameControlRules, StrengthFactorsAndBaseVariantByLevel) {
    struct Case {
        int level;
        int variant;
        float kfMoney, kfLife, activity;
    };
    // Start money grows with the square of the level, lives gently: the enemy's purchases are bounded by
    // the room its placement rules find, so only an early lead in money makes a late level harder.
    const Case cases[] = {
        {1, 1, 0.62f, 0.9625f, 0.21f},  {2, 2, 0.98f, 1.001f, 0.27f},   {3, 3, 1.58f, 1.0395f, 0.33f},
        {4, 4, 2.42f, 1.078f, 0.39f},  {5, 1, 3.5f, 1.1165f, 0.45f},     {6, 2, 4.82f, 1.155f, 0.51f},
        {8, 4, 8.18f, 1.232f, 0.63f},  {9, 1, 10.22f, 1.2705f, 0.69f},  {10, 2, 12.5f, 1.309f, 0.75f},
        {15, 3, 27.5f, 1.5015f, 1.0f},   {1001, 1, 120240.62f, 39.4625f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(GameControl::BaseVariantOf(c.level), c.variant);
        ZORV::EnemyStrength s = GameControl::StrengthOf(c.level);
        // The tolerance scales with the expected value, because one absolute limit cannot serve
        // both 0.62 and 120240.62 in float precision.
        EXPECT_NEAR(s.kf_money, c.kfMoney, 1e-4f * c.kfMoney);
        EXPECT_NEAR(s.kf_life, c.kfLife, 1e-4f * c.kfLife);
        EXPECT_NEAR(s.enemy_activity_kf, c.activity, 1e-5f);
    }
    // The enemy's lives are the truncated share of the nominal 20.
    EXPECT_EQ(GameControl::EnemyLifeOf(0.5f), 10);
    // 20 * 0.616 is 12.32 and 20 * 1.078 is 21.56; the second would become 22 if the product were
    // rounded instead of cut.
    EXPECT_EQ(GameControl::EnemyLifeOf(0.616f), 12);
    EXPECT_EQ(GameControl::EnemyLifeOf(1.078f), 21);
}

// With no stored level the factors stay at 0.5, not the 0.62 and 0.9625 that StrengthOf gives for
// level 1. Anyone who makes the first launch use the level table changes the difficulty of the
// tutorial and breaks this test.
TEST_F(GameControlTest, FirstLaunchPlaysLevelOneInTutorialWithProcessStartFactors) {
    GameControl* gc = Load();
    ASSERT_NE(gc, nullptr);
    EXPECT_EQ(GameControl::current_lvl, 1);
    EXPECT_TRUE(GameControl::is_in_tutorial_mode);
    EXPECT_EQ(GameControl::tutorial_step, 0);
    EXPECT_EQ(ShownVariants(), std::vector<int>{1});
    EXPECT_FLOAT_EQ(GameControl::enemy_strength.kf_money, 0.5f);
    EXPECT_FLOAT_EQ(GameControl::enemy_strength.kf_life, 0.5f);
    EXPECT_FALSE(Active("money")) << "no enemy side before the first win";
    EXPECT_TRUE(Active("ItemWave"));
    EXPECT_FALSE(eng->ads().IsInitialized());
    EXPECT_EQ(GameControl::highestLevelID, 3);
}

// Level 6 lies past the tutorial, so the whole normal start is visible at once: table factors, the
// enemy HUD items and initialised ads, each the opposite of what the first launch shows.
TEST_F(GameControlTest, StoredLevelSixShowsVariantTwoWithItsFactors) {
    eng->prefs().SetInt("target_level", 6);
    std::vector<float> applied;
    GameControl::hooks.applyEnemyStrength = [&](const ZORV::EnemyStrength& s) {
        applied.push_back(s.kf_money);
    };
    Load();
    EXPECT_EQ(GameControl::current_lvl, 6);
    EXPECT_EQ(ShownVariants(), std::vector<int>{2});
    EXPECT_EQ(GameControl::GetBaseVariant(), 2);
    EXPECT_NEAR(GameControl::enemy_strength.kf_money, 4.82f, 1e-5f);
    EXPECT_NEAR(GameControl::enemy_strength.kf_life, 1.155f, 1e-5f);
    EXPECT_NEAR(GameControl::enemy_strength.enemy_activity_kf, 0.51f, 1e-5f);
    // The strength hook has to fire exactly once per load; a second call would apply the factors
    // again to whatever listens.
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_FALSE(GameControl::is_need_to_load_next_lvl);
    EXPECT_TRUE(Active("money"));
    EXPECT_TRUE(Active("ItemLife"));
    EXPECT_FALSE(Active("ItemWave"));
    EXPECT_TRUE(eng->ads().IsInitialized());
    EXPECT_FALSE(GameControl::is_in_tutorial_mode);
}

TEST_F(GameControlTest, StoredLevelTwoStartsTutorialStepThreeWith180Money) {
    eng->prefs().SetInt("target_level", 2);
    // -1 is a value the start never passes here, so a hook that was not called shows up as a
    // failure rather than as a plausible amount.
    int money = -1;
    GameControl::hooks.setPlayerMoney = [&](int m) {
        money = m;
        return true;
    };
    Load();
    EXPECT_EQ(GameControl::current_lvl, 2);
    EXPECT_TRUE(GameControl::is_in_tutorial_mode);
    EXPECT_EQ(GameControl::tutorial_step, 3);
    EXPECT_EQ(money, 180);
    EXPECT_EQ(ShownVariants(), std::vector<int>{2});
}

// Pins the order of the start-up hooks as well as the order of the first analytics events. Each
// noted hook adds "+" if the instance was already set when it ran and "-" if not, so "counters-"
// followed by "pools+" shows on which side of that assignment each step falls.
TEST_F(GameControlTest, StartUpRunsInItsOrderAndReportsToAnalytics) {
    // The flag marks the first launch as done, which keeps the reminders from being scheduled; the
    // empty schedule is checked below.
    eng->prefs().SetInt("flag", 1);
    eng->prefs().SetInt("target_level", 6);
    eng->notifications().SetOpenedIntent("3");
    std::vector<std::string> calls;
    auto note = [&](const char* what) {
        // The returned lambda runs long after note has returned, so it copies the text pointer and
        // refers only to the calls vector, which lives until the end of the test.
        return [&calls, what] { calls.push_back(std::string(what) + (GameControl::instance ? "+" : "-")); };
    };
    GameControl::hooks.resetEnemyPurchaseCounters = note("counters");
    GameControl::hooks.applyEnemyStrength = [&](const ZORV::EnemyStrength&) { calls.push_back("strength"); };
    GameControl::hooks.initObjectPools = note("pools");
    GameControl::hooks.initTowerManager = note("towers");
    GameControl::hooks.initPaths = note("paths");
    GameControl::hooks.initSpawnManager = note("spawn");
    Load();
    // The managers start once the game control is the instance.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"counters-", "strength", "pools+", "towers+", "paths+", "spawn+"}));
    EXPECT_TRUE(eng->notifications().Scheduled().empty()) << "not a first launch";

    std::vector<std::string> names;
    for (const auto& e : eng->analytics().Recent()) {
        names.push_back(e.name);
    }
    // The opened notification's intent "3" has to be reported before the level load. Only these
    // first two events are pinned by name; what follows them is free to change.
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names[0], "notif_3");
    EXPECT_EQ(names[1], "levelLoad");
    const auto& params = eng->analytics().Recent()[1].params;
    ASSERT_EQ(params.size(), 1u);
    EXPECT_EQ(params[0].first, "target_level");
    EXPECT_EQ(std::get<int>(params[0].second), 6);
}

// The setPlayerMoney hook is left unset here, so the level 2 start has to reach tutorial step 3
// without calling it.
TEST_F(GameControlTest, LevelTwoWithoutAMoneyManagerStartsAndWritesNothing) {
    eng->prefs().SetInt("target_level", 2);
    ASSERT_NE(Load(), nullptr);
    EXPECT_EQ(GameControl::tutorial_step, 3);
}

TEST_F(GameControlTest, StoredLevelsTheGameNeverWritesAreTreatedAsAbsent) {
    // Beyond the last level the game stores, the strength factors would leave int.
    for (int stored : {0, 1, -5, GameControl::kMaxLevel + 1, 2147483647}) {
        SCOPED_TRACE(stored);
        // The current level is a static that survives a reload, so without this reset a value from
        // the previous round could hide a wrong choice in this one.
        GameControl::ResetStatics();
        eng->prefs().SetInt("target_level", stored);
        Load();
        EXPECT_EQ(GameControl::current_lvl, 1);
        EXPECT_EQ(ShownVariants(), std::vector<int>{1});
    }
}

// At the top level a win stores kMaxLevel itself and not one more. A stored kMaxLevel + 1 would be
// treated as absent at the next start and throw the player back to level 1.
TEST_F(GameControlTest, TheLastLevelStaysPlayableAndItsWinStoresItAgain) {
    GameControl::SetStartLevelOverride(GameControl::kMaxLevel);
    Load();
    EXPECT_EQ(GameControl::current_lvl, GameControl::kMaxLevel);
    EXPECT_GT(GameControl::enemy_strength.kf_money, 0.0f);
    EXPECT_GT(GameControl::EnemyLifeOf(GameControl::enemy_strength.kf_life), 0);
    GameControl::StoreWin();
    EXPECT_EQ(eng->prefs().GetInt("target_level"), GameControl::kMaxLevel);
}

// An override decides the level for this run but leaves the preference untouched until a win.
// Winning level 10 then stores 11, and NextLevel plays that stored level instead of returning to
// the override.
TEST_F(GameControlTest, StartLevelOverridePlaysThatLevelWithoutWriting) {
    GameControl::SetStartLevelOverride(10);
    Load();
    EXPECT_EQ(GameControl::current_lvl, 10);
    EXPECT_EQ(ShownVariants(), std::vector<int>{2});
    EXPECT_NEAR(GameControl::enemy_strength.kf_money, 12.5f, 1e-5f);
    EXPECT_FALSE(eng->prefs().HasKey("target_level"));
    // A loss replays it, as it would a stored level; a win moves on from it.
    GameControl::RestartLevel();
    EXPECT_EQ(GameControl::current_lvl, 10);
    GameControl::StoreWin();
    EXPECT_EQ(eng->prefs().GetInt("target_level"), 11);
    GameControl::NextLevel();
    EXPECT_EQ(GameControl::current_lvl, 11);
}

// Walks through a win, a reload and a loss to separate what a scene change keeps from what it
// rebuilds. Statics carry over, while instance fields such as life and gameState start from the
// scene data again.
TEST_F(GameControlTest, WinStoresTheNextLevelAndReloadsKeepStaticsAndRebuildTheScene) {
    GameControl* first = Load();
    ASSERT_NE(first, nullptr);
    // A Ref goes null when its object is destroyed, which makes it possible to ask about the old
    // game control after the reload without touching freed memory.
    engine::Ref<GameControl> firstRef(first);
    // Any life above zero counts as a win in EndGame. The value 3 also differs from the scene's
    // 20, so the later check proves that it was not carried over.
    first->life = 3;
    GameControl::tutorial_step = 7;
    GameControl::EndGame();
    ASSERT_TRUE(GameControl::HasPlayerWon());
    GameControl::StoreWin();
    EXPECT_EQ(eng->prefs().GetInt("target_level"), 2);

    eng->Frame();
    GameControl::NextLevel();
    eng->Frame();
    GameControl* second = GameControl::instance.get();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(firstRef.get(), nullptr) << "the old scene's game control is gone";
    EXPECT_EQ(second->life, 20) << "scene values come from the scene again";
    EXPECT_EQ(second->gameState, _GameState::Init);
    EXPECT_EQ(GameControl::current_lvl, 2);
    // The step was set to 7 above; starting level 2 puts it to 3 again even though the static
    // itself survived the reload.
    EXPECT_EQ(GameControl::tutorial_step, 3);
    EXPECT_EQ(eng->world().FindAll<GameControl>().size(), 1u);

    // A loss stores nothing: the restart replays the stored level.
    GameControl::LostLife(100);
    EXPECT_FALSE(GameControl::HasPlayerWon());
    GameControl::RestartLevel();
    EXPECT_EQ(GameControl::current_lvl, 2);
    EXPECT_EQ(eng->prefs().GetInt("target_level"), 2);
}

// The first launch plans one reminder each for 1, 3, 5, 7 and 28 days ahead, with the day number
// as intent data, and then sets the flag. The last delay is 28 * 86400 = 2419200 seconds. The
// texts follow the language in force at the time of scheduling.
TEST_F(GameControlTest, FirstLaunchSchedulesTheFiveRemindersOnce) {
    ZORV::test::LanguageGuard guard;
    ZORV::SetCurrentLanguage(ZORV::Language::Russian);
    Load();
    EXPECT_EQ(eng->prefs().GetInt("flag"), 1);
    EXPECT_TRUE(eng->notifications().HasChannel("channel_id"));
    const auto& s = eng->notifications().Scheduled();
    ASSERT_EQ(s.size(), 5u);
    const int days[] = {1, 3, 5, 7, 28};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(s[i].notification.intentData, std::to_string(days[i]));
        EXPECT_DOUBLE_EQ(s[i].notification.fireAfterSeconds, days[i] * 86400.0);
        EXPECT_EQ(s[i].notification.largeIcon, "icon_0");
        EXPECT_EQ(s[i].notification.title, GameControl::kDisplayName);
    }
    EXPECT_EQ(s[0].notification.text, "Защити базу, атакуй врага");
    EXPECT_EQ(s[4].notification.text, "ЗАЩИТИ СВОЮ БАЗУ!");

    // The flag is now 1, so another start of the level must leave the five reminders as they are.
    GameControl::RestartLevel();
    EXPECT_EQ(eng->notifications().Scheduled().size(), 5u);
}

TEST_F(GameControlTest, RemindersFireAtWallClockTimesDaysFromNow) {
    // The service took the wall clock when the engine was made, a moment before this.
    const double before = engine::NotificationService::WallClockSeconds() - 60.0;
    Load();
    // The engine's running time is added to the upper bound because the service may combine its
    // own start time with the engine clock. With the minute subtracted below and the second added
    // above, the window tolerates a slow machine but not a fire time counted from zero.
    const double after = engine::NotificationService::WallClockSeconds() + eng->world().clock().realtimeSinceStartup();
    const auto& s = eng->notifications().Scheduled();
    ASSERT_EQ(s.size(), 5u);
    const int days[] = {1, 3, 5, 7, 28};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_GE(s[i].fireAt, before + days[i] * 86400.0) << i;
        EXPECT_LE(s[i].fireAt, after + days[i] * 86400.0 + 1.0) << i;
    }
}

// A first start killed after part of the schedule was set but before the flag: the next start completes the
// schedule without a second copy of any reminder.
TEST_F(GameControlTest, AFirstStartCutShortSchedulesNoReminderTwice) {
    engine::Notification early;
    early.intentData = "3";
    early.fireAfterSeconds = 3 * 86400.0;
    // Plants the three-day reminder by hand while the flag is still absent. The start then has to
    // add only the other four, and the intent data is what identifies a reminder as already
    // present.
    eng->notifications().Schedule(early);
    ASSERT_FALSE(eng->prefs().HasKey("flag"));
    Load();
    const auto& s = eng->notifications().Scheduled();
    ASSERT_EQ(s.size(), 5u);
    for (const char* intent : {"1", "3", "5", "7", "28"}) {
        EXPECT_EQ(std::count_if(s.begin(), s.end(),
                                [intent](const auto& n) { return n.notification.intentData == intent; }),
                  1)
            << intent;
    }
}

TEST_F(GameControlTest, MissingSceneObjectsAreReportedNotUsed) {
    eng->prefs().SetInt("target_level", 6);
    // The warning counter is not reset per test, so only the difference is meaningful.
    const int before = engine::WarningCount();
    ASSERT_TRUE(eng->loader().LoadSceneText(
        R"({"objects": [{"name": "GameControl", "components": [{"type": "GameControl"}]}]})", "bare"));
    ASSERT_NE(GameControl::instance.get(), nullptr);
    EXPECT_EQ(GameControl::current_lvl, 6);
    // Two base objects to hide, two to show, three enemy HUD items.
    EXPECT_GE(engine::WarningCount() - before, 7);
    // There is no canvas to hide in this scene, yet the flag has to follow the call.
    GameControl::ui_state(false);
    EXPECT_FALSE(GameControl::current_ui_state_is_active);
}

// Runs each life operation against one loaded game control, from a state set afresh for every row.
// Besides the final values it checks the events: an operation that leaves life unchanged must
// raise none, and one that is clamped reports the clamped value, so losing 3 of 2 reports 0 and
// gaining 5 on 8 under a cap of 10 reports 10.
TEST_F(GameControlTest, LifeOperations) {
    struct Case {
        const char* what;
        bool capLife;
        int life, cap;
        // A plain function pointer suffices because the lambdas in the table capture nothing; they
        // act through the static interface.
        void (*op)();
        int lifeAfter, capAfter;
        std::vector<int> events;
        bool over;
    };
    const Case cases[] = {
        {"lost 3 of 2", false, 2, 10, [] { GameControl::LostLife(3); }, 0, 10, {0}, true},
        {"lost 1 of 5", false, 5, 10, [] { GameControl::LostLife(1); }, 4, 10, {4}, false},
        {"lost 0", false, 5, 10, [] { GameControl::LostLife(0); }, 5, 10, {}, false},
        {"gain 5 under cap", true, 8, 10, [] { GameControl::GainLife(5); }, 10, 10, {10}, false},
        {"gain at cap", true, 10, 10, [] { GameControl::GainLife(5); }, 10, 10, {}, false},
        {"gain uncapped", false, 10, 10, [] { GameControl::GainLife(5); }, 15, 10, {15}, false},
        {"cap -3", true, 10, 10, [] { GameControl::ModifyLifeCap(-3); }, 7, 7, {7}, false},
        {"cap +2", true, 10, 10, [] { GameControl::ModifyLifeCap(2); }, 12, 12, {12}, false},
        {"cap off", false, 10, 10, [] { GameControl::ModifyLifeCap(-3); }, 10, 10, {}, false},
        {"cap to nothing", true, 4, 4, [] { GameControl::ModifyLifeCap(-4); }, 0, 0, {0}, true},
    };
    GameControl* gc = Load();
    ASSERT_NE(gc, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Game over is final, so a row that ended the game would spoil the rows after it if the
        // state were not put back to Playing.
        gc->gameState = _GameState::Playing;
        gc->capLife = c.capLife;
        gc->life = c.life;
        gc->lifeCap = c.cap;
        lifeEvents.clear();
        overEvents.clear();
        c.op();
        EXPECT_EQ(gc->life, c.lifeAfter);
        EXPECT_EQ(gc->lifeCap, c.capAfter);
        EXPECT_EQ(lifeEvents, c.events);
        EXPECT_EQ(GameControl::IsGameOver(), c.over);
        // The event carries whether the player won. Running out of lives is a loss, so it is
        // false, and it is raised once.
        EXPECT_EQ(overEvents, c.over ? std::vector<bool>{false} : std::vector<bool>{});
    }
}

// The winner is read from the player's remaining life at the first EndGame. Dropping life to 0
// afterwards and ending again changes neither the result nor the number of events.
TEST_F(GameControlTest, EndGameDecidesByThePlayersLifeAndHappensOnce) {
    GameControl* gc = Load();
    GameControl::StartGame();
    EXPECT_TRUE(GameControl::IsGamePlaying());
    gc->life = 4; // the enemy's lives ran out
    GameControl::EndGame();
    EXPECT_TRUE(GameControl::IsGameOver());
    EXPECT_TRUE(GameControl::HasPlayerWon());
    gc->life = 0;
    GameControl::EndGame();
    EXPECT_TRUE(GameControl::HasPlayerWon()) << "over is final";
    EXPECT_EQ(overEvents, std::vector<bool>{true});
}

// Drives fixed steps by hand, so the number of steps, and not real time, decides how much life has
// built up.
TEST_F(GameControlTest, RegenerationGrantsALifeOnlyOnceTheAccumulatorExceedsOne) {
    GameControl* gc = Load();
    gc->regenLife = true;
    gc->lifeRegen = 0.5f;
    gc->life = 5;
    // 0.01 per step: 99 steps are short of one life.
    for (int i = 0; i < 99; ++i) {
        eng->world().RunFixedStep();
    }
    EXPECT_EQ(gc->life, 5);
    // The sum of many small floats may land on either side of 1 at step 100, so the test goes on
    // to 102 steps. That makes about 1.02; one life is taken out and about 0.02 stays in the
    // accumulator, hence the limit of 0.05.
    for (int i = 0; i < 3; ++i) {
        eng->world().RunFixedStep();
    }
    EXPECT_EQ(gc->life, 6);
    EXPECT_LT(gc->lifeRegenCached, 0.05f);

    // With the cap reached nothing accumulates.
    gc->capLife = true;
    gc->lifeCap = 6;
    float cached = gc->lifeRegenCached;
    for (int i = 0; i < 300; ++i) {
        eng->world().RunFixedStep();
    }
    EXPECT_EQ(gc->life, 6);
    EXPECT_FLOAT_EQ(gc->lifeRegenCached, cached);

    // The multiplier scales the rate.
    gc->capLife = false;
    gc->lifeRegenMul = 2;
    // Clears the remainder so the count starts from zero: with the multiplier 2 each step adds
    // 0.02, and 51 steps give 1.02, just enough for one life.
    gc->lifeRegenCached = 0;
    for (int i = 0; i < 51; ++i) {
        eng->world().RunFixedStep();
    }
    EXPECT_EQ(gc->life, 7);
}

// Even a configured pause scale of 0 ends up as 0.01, so game time keeps moving. A restart also
// leaves fast or paused speed and returns to slow_time_scale.
TEST_F(GameControlTest, SpeedsAndPauseNeverStop) {
    Load();
    std::vector<std::string> labels;
    GameControl::hooks.setSpeedLabel = [&](const std::string& l) { labels.push_back(l); };
    GameControl::SetFastSpeed();
    EXPECT_DOUBLE_EQ(engine::Time::timeScale(), 2.0f);
    GameControl::SetPauseSpeed();
    EXPECT_DOUBLE_EQ(engine::Time::timeScale(), 0.01f);
    GameControl::pause_time_scale = 0;
    GameControl::SetPauseSpeed();
    EXPECT_DOUBLE_EQ(engine::Time::timeScale(), 0.01f) << "a paused game still creeps on";
    GameControl::slow_time_scale = 0.9f;
    GameControl::RestartLevel();
    EXPECT_DOUBLE_EQ(engine::Time::timeScale(), 0.9f);
    EXPECT_EQ(labels, std::vector<std::string>{"1x"});
}

TEST_F(GameControlTest, UiStateHidesTheBuildCardsAndInvalidActionPopsUp) {
    Load();
    std::vector<std::string> popups;
    int token =
        Hub::onPopupMessageE.Subscribe([&](const std::string& m, bool, bool) { popups.push_back(m); });
    GameControl::ui_state(false);
    EXPECT_FALSE(GameControl::current_ui_state_is_active);
    EXPECT_FALSE(eng->world().FindPath("UI/UICamera/Canvas_BuildButtons")->activeSelf());
    GameControl::ui_state(true);
    EXPECT_TRUE(eng->world().FindPath("UI/UICamera/Canvas_BuildButtons")->activeSelf());
    GameControl::InvalidAction("no");
    // The listener refers to a local vector and the hub outlives this test, so it has to be
    // removed before the function returns.
    Hub::onPopupMessageE.Unsubscribe(token);
    EXPECT_EQ(popups, std::vector<std::string>{"no"});
}

// Nothing is loaded, so there is no instance. The static operations must return quietly, without
// events and without marking the game as over.
TEST_F(GameControlTest, OperationsWithoutAGameControlDoNothing) {
    GameControl::GainLife(3);
    GameControl::LostLife(3);
    GameControl::ModifyLifeCap(-3);
    GameControl::EndGame();
    EXPECT_FALSE(GameControl::IsGameOver());
    EXPECT_TRUE(lifeEvents.empty());
    EXPECT_TRUE(overEvents.empty());
}

} // namespace
