/*
 * Checks the wave spawner by running small levels frame by frame and comparing its state with
 * expected values. A case usually builds waves from two unit prototypes, hands them to a manager,
 * calls Spawn as the player's button would, lets simulated time pass, and then kills units or
 * reports them as arrived. The fixture records the events and hook calls that come back, so a case
 * can compare them with the manager's fields. Much of the state is static and outlives a manager,
 * so a case that needs a second manager must call Fresh before it builds one.
 */
#include <memory>

#include "core/zorv.h"
#include "units/creep_route.h"
#include "waves/spawn_manager.h"
#include "waves_fixture.h"

namespace {

using ZORV::_SpawnCDType;
using ZORV::GameControl;
using ZORV::SpawnManager;
using ZORV::SubWave;
using ZORV::Wave;

// A level scene in small: the game control, the money manager, a spawn manager, start paths on both maps
// and creep prototypes whose units walk a long straight route.
struct SpawnTest : waves_test::WavesTest {
    // The route is so long that no unit reaches its end during a case. Arrivals are reported by
    // hand through CreepDestroyed with true.
    ZORV::StraightRoute route{{{0, 0, 0}, {10000, 0, 0}}};
    SpawnManager* sm = nullptr;
    ZORV::UnitCreep* bluePrefab = nullptr;
    ZORV::UnitCreep* orangePrefab = nullptr;
    std::vector<int> newWaves;
    std::vector<std::string> popups;
    std::vector<const char*> tutorials;
    std::vector<int> lifeGains;
    int countdowns = 0, enables = 0;
    ZORV::Subscription<int> waveSub;
    ZORV::Subscription<> cdSub, enableSub;
    ZORV::Subscription<const std::string&, bool, bool> popupSub;

    SpawnTest() {
        ZORV::RegisterWaveComponents(eng.registry());
        // Replaces the base fixture's fixed count of 1 with the manager's own count, which is also
        // what the gain lists below are sized by.
        ZORV::BattleHooks::resourceCount = [] { return ZORV::RscManager::GetResourceCount(); };
        ZORV::WaveHooks::routeOf = [this](ZORV::Path*) { return &route; };
        ZORV::WaveHooks::tutorialMoment = [this](const char* n) { tutorials.push_back(n); };
        // Returns the gain unchanged, so the recorded number is the one the wave asked for.
        ZORV::WaveHooks::lifeGainOnWaveCleared = [this](int n) {
            lifeGains.push_back(n);
            return n;
        };
        world().CreateObject("GameControl")->AddComponent<GameControl>();
        // The money logic's own duty: the player's first resource.
        GameControl::hooks.setPlayerMoney = [](int amount) {
            // Only the first entry is written, and a missing or empty list is answered with false
            // instead of being indexed.
            auto* list = ZORV::RscManager::GetResourceList();
            if (!list || list->empty()) {
                return false;
            }
            (*list)[0] = amount;
            return true;
        };
        world().CreateObject("RscManager")->AddComponent<ZORV::RscManager>();
        GameControl::current_lvl = 5;
        GameControl::is_in_tutorial_mode = false;
        GameControl::tutorial_step = 0;
        // These two flags are static and would carry over from one test to the next, so they are
        // cleared here and again in the destructor.
        SpawnManager::upgrade_tutorial_shown = SpawnManager::again_tutorial_shown = false;
        FourPaths();
        bluePrefab = Creep("Tank", true, 6);
        orangePrefab = Creep("Enemy Tank", false, 0);
        // The prototypes sit in the same world as the spawned units, so they are switched off to
        // take no part in the scene.
        bluePrefab->gameObject().SetActive(false);
        orangePrefab->gameObject().SetActive(false);
        // The event carries a number that starts at 1, while currentWaveIdx starts at 0: the wave
        // with index 0 is recorded as 1.
        waveSub.Set(ZORV::ZORV::onNewWaveE, [this](int w) { newWaves.push_back(w); });
        cdSub.Set(ZORV::ZORV::onSpawnCountDownE, [this] { ++countdowns; });
        enableSub.Set(ZORV::ZORV::onEnableSpawnE, [this] { ++enables; });
        popupSub.Set(ZORV::ZORV::onPopupMessageE,
                     [this](const std::string& m, bool, bool) { popups.push_back(m); });
    }
    // The callbacks hold this fixture's address, so they are cut off before the lists they write
    // to are gone. The base destructor then resets the remaining statics and hooks.
    ~SpawnTest() override {
        waveSub.Reset();
        cdSub.Reset();
        enableSub.Reset();
        popupSub.Reset();
        SpawnManager::upgrade_tutorial_shown = SpawnManager::again_tutorial_shown = false;
    }

    // The manager with `waves` authored waves, started like the scene does.
    SpawnManager* Manager(std::vector<Wave> waves, _SpawnCDType type = _SpawnCDType::Spawned,
                          bool skippable = true) {
        auto* m = world().CreateObject("SpawnManager")->AddComponent<SpawnManager>();
        m->waveList = std::move(waves);
        m->spawnCDType = type;
        m->skippable = skippable;
        // Init comes after the list, countdown type and skippable flag are set, so that it starts
        // from the finished setup. The single frame that follows lets the new component begin
        // before a case calls Spawn.
        SpawnManager::Init();
        sm = m;
        Run(0.02);
        return m;
    }
    // A wave of one sub-wave with `blue` blue and `orange` orange units, 0.1 s apart.
    Wave MakeWave(int blue, int orange, float delay = 0) {
        Wave w;
        // A new Wave must already hold one sub-wave, because at(0) throws on an empty list.
        SubWave& s = w.subWaveList.at(0);
        s.spacing = 0.1f;
        // Both columns share this one count, so callers pass equal numbers or zero for one side.
        // Passing 2 and 1 would ask for two units on each side.
        s.spawnCount = std::max(blue, orange);
        // A side with zero units keeps its prefab and path unset and so gets no column. The two
        // sides use different HP, 40 and 25, so a mix-up between them shows.
        if (blue > 0) {
            s.blue_prefab = engine::Ref<ZORV::UnitCreep>(bluePrefab);
            s.blue_path = engine::Ref<ZORV::Path>(paths[0]);
            s.blue_HP = 40;
            s.blue_delay = delay;
        }
        if (orange > 0) {
            s.orange_prefab = engine::Ref<ZORV::UnitCreep>(orangePrefab);
            s.orange_path = engine::Ref<ZORV::Path>(paths[2]);
            s.orange_HP = 25;
            s.orange_delay = delay;
        }
        // One zero per resource: clearing the wave pays nothing unless the case sets an amount.
        w.rscGainOnCleared.assign(size_t(ZORV::RscManager::GetResourceCount()), 0);
        return w;
    }
    // Removes the manager of an earlier case and puts the game back before its start.
    void Fresh() {
        // Does no destruction on the first call, when there is no manager yet. Afterwards sm is
        // null until a new manager is made, so Alive and KillAll must not be called in between.
        if (sm) {
            world().Destroy(&sm->gameObject());
            sm = nullptr;
            // One frame lets the removal of the old manager go through before a new one is
            // created.
            Run(0.02);
        }
        // The game state belongs to the game control, not the manager, so a finished or running
        // game would otherwise leak into the next case.
        GameControl::instance->gameState = ZORV::_GameState::Init;
    }
    void Run(double seconds) {
        // Rounds up to whole frames of 0.02 s: 0.1 gives 5 frames and 0.05 gives 3. The small
        // tolerance keeps accumulated rounding error from adding an extra frame.
        for (double t = 0; t < seconds - 1e-9; t += 0.02) {
            eng.Frame(0.02);
        }
    }
    // Keeps the order of the active list, which the ID check relies on, and skips empty
    // references. Needs sm to be set.
    std::vector<ZORV::UnitCreep*> Alive() const {
        std::vector<ZORV::UnitCreep*> out;
        for (auto& r : sm->activeUnitList) {
            if (r) {
                out.push_back(r->GetCreep());
            }
        }
        return out;
    }
    void KillAll(int waveIdx = -1) {
        // Walks a copy of the list, since a death can remove entries from the manager's own. The
        // argument false makes each one a kill and not an arrival, and a negative wave index
        // selects the units of every wave.
        for (ZORV::UnitCreep* c : Alive()) {
            if (waveIdx < 0 || c->waveIdx == waveIdx) {
                c->Destroyed(false);
            }
        }
        Run(0.04);
    }
};

// Expected manager state at two moments: once the first wave has spawned, and once its units are
// dead. A countdown of -1 means that none has been started.
struct CountdownCase {
    const char* name;
    _SpawnCDType type;
    bool skippable;
    float countdownAfterSpawn;
    bool readyAfterSpawn;
    float countdownAfterClear;
    bool readyAfterClear;
};

TEST_F(SpawnTest, CountdownTypesDecideWhenTheNextWaveMayCome) {
    const CountdownCase cases[] = {
        {"spawned, skippable", _SpawnCDType::Spawned, true, 5, true, 5, true},
        {"spawned, fixed", _SpawnCDType::Spawned, false, 5, false, 5, false},
        {"cleared, skippable", _SpawnCDType::Cleared, true, -1, false, 5, true},
        {"cleared, fixed", _SpawnCDType::Cleared, false, -1, false, 5, false},
        {"none", _SpawnCDType::None, true, -1, false, -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Manager({MakeWave(2, 0), MakeWave(1, 0), MakeWave(1, 0)}, c.type, c.skippable);
        SpawnManager::Spawn();
        Run(0.3);
        ASSERT_EQ(Alive().size(), 2u);
        EXPECT_TRUE(sm->waveList[0].spawned);
        // A running timer has already lost a little of its 5 s by the time it is read, hence the
        // tolerance of 0.25.
        EXPECT_NEAR(sm->timeToNextWave, c.countdownAfterSpawn, 0.25f);
        EXPECT_EQ(sm->readyToSpawn, c.readyAfterSpawn);
        KillAll();
        EXPECT_TRUE(sm->waveList[0].cleared);
        // The countdown of a spawned wave has been running meanwhile.
        EXPECT_NEAR(sm->timeToNextWave, c.countdownAfterClear, 0.25f);
        EXPECT_EQ(sm->readyToSpawn, c.readyAfterClear);
        // Being ready only permits the next wave. Without another Spawn call or an expired
        // countdown the index stays at 0.
        EXPECT_EQ(sm->currentWaveIdx, 0);
    }
}

TEST_F(SpawnTest, ExpiredCountdownStartsTheNextWave) {
    Manager({MakeWave(1, 1), MakeWave(1, 1), MakeWave(1, 1)});
    SpawnManager::Spawn();
    Run(0.1);
    EXPECT_EQ(newWaves, (std::vector<int>{1}));
    EXPECT_EQ(countdowns, 1);
    // This brings the time since Spawn to 4.9 s, just short of the 5 s countdown. The next 0.3 s
    // carries it past the end, and wave 1 starts without another Spawn call.
    Run(4.8);
    EXPECT_EQ(sm->currentWaveIdx, 0);
    Run(0.3);
    EXPECT_EQ(sm->currentWaveIdx, 1);
    EXPECT_EQ(newWaves, (std::vector<int>{1, 2}));
    EXPECT_TRUE(GameControl::HasGameStarted());
}

TEST_F(SpawnTest, WithoutCountdownTheButtonWaitsForAnEmptyMap) {
    // With type None no timer brings the next wave, so a Spawn call is the only way to it.
    Manager({MakeWave(1, 1), MakeWave(1, 0)}, _SpawnCDType::None);
    SpawnManager::Spawn();
    Run(0.2);
    ASSERT_EQ(Alive().size(), 2u);
    sm->readyToSpawn = true; // even when ready, a living unit of either side holds the next wave back
    SpawnManager::Spawn();
    Run(0.1);
    EXPECT_EQ(sm->currentWaveIdx, 0);
    KillAll();
    SpawnManager::Spawn();
    Run(0.1);
    EXPECT_EQ(sm->currentWaveIdx, 1);
}

TEST_F(SpawnTest, CountdownExpiringDuringSpawningWaitsForIt) {
    // The first wave's only unit waits 2 s, which keeps the manager spawning well after the short
    // countdown started below has run out.
    Manager({MakeWave(1, 0, 2), MakeWave(1, 0), MakeWave(1, 0)});
    SpawnManager::Spawn();
    Run(0.1);
    ASSERT_TRUE(sm->spawning);
    sm->StartSpawnCountDown(0.1f);
    Run(1);
    EXPECT_EQ(sm->currentWaveIdx, 0);
    // The timer rests at 0 while the column is unfinished. The unit appears about 2 s after Spawn,
    // and by 2.3 s the held-back wave has started.
    EXPECT_FLOAT_EQ(sm->timeToNextWave, 0);
    Run(1.2);
    EXPECT_EQ(sm->currentWaveIdx, 1);
}

TEST_F(SpawnTest, ColumnWaitsItsDelayThenSpacesUnitsWithoutTrailingWait) {
    // With a delay of 1 s and a spacing of 0.1 s the units are due at about 1.0, 1.1 and 1.2 s.
    // The checks fall at 0.94, 1.04, 1.14 and 1.24 s, each between two of those moments.
    Wave w = MakeWave(3, 0, 1);
    Manager({w, MakeWave(1, 0)});
    SpawnManager::Spawn();
    Run(0.94);
    EXPECT_EQ(Alive().size(), 0u);
    Run(0.1);
    EXPECT_EQ(Alive().size(), 1u);
    Run(0.1);
    EXPECT_EQ(Alive().size(), 2u);
    Run(0.1);
    EXPECT_EQ(Alive().size(), 3u);
    // The column is finished at 1.24 s, before another spacing after the third unit would end at
    // 1.3 s.
    EXPECT_EQ(sm->subSpawning_blue, 0);
    Run(0.04);
    EXPECT_TRUE(sm->waveList[0].spawned);
    EXPECT_FALSE(sm->spawning);
}

TEST_F(SpawnTest, SpawnedUnitsTakeTheSubWaveValues) {
    Wave w = MakeWave(2, 2);
    w.subWaveList[0].SH = 7;
    w.subWaveList[0].overrideRscGain = true;
    w.subWaveList[0].rscGain.assign(size_t(ZORV::RscManager::GetResourceCount()), 3);
    Manager({w, MakeWave(1, 0)});
    SpawnManager::Spawn();
    Run(0.3);
    auto alive = Alive();
    ASSERT_EQ(alive.size(), 4u);
    for (size_t i = 0; i < alive.size(); ++i) {
        ZORV::UnitCreep* c = alive[i];
        // IDs start at 1 and follow the order of spawning across both sides, so four units get 1
        // to 4.
        EXPECT_EQ(c->instanceID, int(i) + 1);
        EXPECT_EQ(c->waveIdx, 0);
        EXPECT_FLOAT_EQ(c->GetHP(), c->is_orange() ? 25 : 40);
        EXPECT_FLOAT_EQ(c->GetSH(), 7);
        EXPECT_EQ(c->rscGainOnDestroyed, w.subWaveList[0].rscGain);
        EXPECT_EQ(c->path, &route);
    }
    EXPECT_EQ(sm->waveList[0].activeUnitCount, 4);
    EXPECT_EQ(sm->totalCreepCount, 4);
}

TEST_F(SpawnTest, LevelWithoutEnemySideEndsWhenAFifthWaveWouldStart) {
    // Without an enemy side the level is limited to four waves, whether they are generated or
    // listed. The list of six shows that the limit applies even with waves left over.
    enemyMode = false;
    struct Case {
        const char* name;
        bool endless;
        int listed;
        int ends; // wave index whose start ends the level
    };
    const Case cases[] = {{"endless", true, 0, 4}, {"six listed", false, 6, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        newWaves.clear();
        Fresh();
        // Built by hand instead of through Manager, because endless mode and the generator must be
        // set before Init.
        auto* m = world().CreateObject("SpawnManager")->AddComponent<SpawnManager>();
        m->endlessMode = c.endless;
        for (int i = 0; i < c.listed; ++i) {
            m->waveList.push_back(MakeWave(1, 1));
        }
        for (int i = 0; i < 5; ++i) {
            m->generator.genItemList.push_back(Item(orangePrefab, 20 + i));
        }
        m->generator.attTotalUnitCount.startValue = 2;
        // An increment of 0 keeps the unit count at its start value from wave to wave.
        m->generator.attTotalUnitCount.incrementRate = 0;
        sm = m;
        SpawnManager::Init();
        Run(0.02);
        for (int i = 0; i < c.ends; ++i) {
            SpawnManager::Spawn();
            // Only the orange column walks here, its two units a spacing apart: the wave has spawned by now.
            Run(4.0);
            ASSERT_FALSE(GameControl::IsGameOver()) << i;
        }
        EXPECT_EQ(int(newWaves.size()), c.ends);
        // Units of the last wave are still walking: the level ends anyway.
        EXPECT_FALSE(Alive().empty());
        SpawnManager::Spawn();
        Run(0.1);
        EXPECT_TRUE(GameControl::IsGameOver());
        // The index moves on to 4, yet no new wave is announced: the fifth start ends the level
        // instead of spawning.
        EXPECT_EQ(int(newWaves.size()), c.ends);
        EXPECT_EQ(sm->currentWaveIdx, c.ends);
    }
}

TEST_F(SpawnTest, FinalWaveEndsTheLevelOnlyWithEveryWaveCleared) {
    Manager({MakeWave(1, 0), MakeWave(1, 0)});
    SpawnManager::Spawn();
    Run(0.2);
    // The default countdown type is skippable, so the second wave may start while the first wave's
    // unit is still walking.
    SpawnManager::Spawn();
    Run(0.2);
    ASSERT_EQ(sm->currentWaveIdx, 1);
    // Nothing starts past the end of the list.
    sm->readyToSpawn = true;
    SpawnManager::Spawn();
    Run(0.1);
    EXPECT_EQ(sm->currentWaveIdx, 1);
    EXPECT_EQ(newWaves.size(), 2u);

    // Clears the final wave first. The level must go on, because the unit of wave 0 is still
    // alive.
    KillAll(1);
    EXPECT_TRUE(sm->waveList[1].cleared);
    EXPECT_FALSE(GameControl::IsGameOver());
    KillAll(0);
    EXPECT_TRUE(sm->waveList[0].cleared);
    EXPECT_TRUE(GameControl::IsGameOver());
}

TEST_F(SpawnTest, WaveWithoutUnitsIsClearedWhenItHasSpawned) {
    // A default wave has no prefabs, so no death will ever report it cleared. Finishing the
    // spawning has to do that, and as this is the only wave, the level ends too.
    Wave empty;
    empty.rscGainOnCleared.assign(size_t(ZORV::RscManager::GetResourceCount()), 0);
    Manager({empty});
    SpawnManager::Spawn();
    Run(0.1);
    EXPECT_TRUE(sm->waveList[0].cleared);
    EXPECT_TRUE(GameControl::IsGameOver());
}

TEST_F(SpawnTest, ClearedWavePaysBothSidesOnce) {
    // The scene has an enemy side: the enemy corner's money item.
    world().CreateObject("Text", world().CreateObject("money"));
    Wave w = MakeWave(1, 1);
    // The fraction shows that the two sides turn the gain into whole money differently: the player
    // receives 31 and the enemy 30.
    w.rscGainOnCleared[0] = 30.7f;
    w.lifeGainOnCleared = 2;
    Manager({w, MakeWave(1, 0)});
    const int money = ZORV::RscManager::GetMoney();
    const int enemyMoney = enemy_panel::current_money;
    SpawnManager::Spawn();
    Run(0.3);
    auto alive = Alive();
    ASSERT_EQ(alive.size(), 2u);
    for (auto* c : alive) {
        // The units' own rewards are set to zero so that the money difference comes from the wave
        // alone.
        c->rscGainOnDestroyed.assign(c->rscGainOnDestroyed.size(), 0);
    }
    KillAll();
    EXPECT_EQ(ZORV::RscManager::GetMoney(), money + 31);
    EXPECT_EQ(enemy_panel::current_money, enemyMoney + 30);
    EXPECT_EQ(lifeGains, (std::vector<int>{2}));
    // The payout leaves the wave's own list as it was, fraction included.
    EXPECT_FLOAT_EQ(sm->waveList[0].rscGainOnCleared[0], 30.7f);
    // A late report for the cleared wave changes nothing.
    sm->waveList[0].activeUnitCount = 1;
    // With the count put back to 1, this report brings it to 0 again and reaches the clearing
    // step, which must warn and not pay a second time.
    SpawnManager::CreepDestroyed(alive[0], false);
    EXPECT_EQ(warnings.Count("Error? Wave already cleared?"), 1);
    EXPECT_EQ(ZORV::RscManager::GetMoney(), money + 31);
    EXPECT_EQ(lifeGains.size(), 1u);
}

TEST_F(SpawnTest, ArrivalMarksTheWaveUnclean) {
    Manager({MakeWave(2, 0), MakeWave(1, 0)});
    SpawnManager::Spawn();
    Run(0.3);
    auto alive = Alive();
    ASSERT_EQ(alive.size(), 2u);
    // An arrival lowers the count and leaves the active list just as a death does, but it also
    // costs the wave its clean mark.
    SpawnManager::CreepDestroyed(alive[0], true);
    EXPECT_FALSE(sm->waveList[0].clean);
    EXPECT_EQ(sm->waveList[0].activeUnitCount, 1);
    EXPECT_EQ(Alive().size(), 1u);
}

// One column of a single side, the map on view, whether the level has an enemy side, and whether a
// message is expected.
struct AnnounceCase {
    const char* name;
    bool orange;
    bool towersView;
    bool enemySide;
    bool shown;
};

TEST_F(SpawnTest, ColumnsAreAnnouncedWhenTheOtherMapIsOnView) {
    const AnnounceCase cases[] = {
        {"blue, own map on view", false, true, true, true},
        {"blue, enemy map on view", false, false, true, false},
        {"blue without enemy side", false, true, false, false},
        {"orange, enemy map on view", true, false, true, true},
        {"orange, own map on view", true, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        popups.clear();
        // The enemy side and the view are set before the manager is made, so they hold for the
        // whole case.
        enemyMode = c.enemySide;
        ZORV::WaveHooks::isInTowersMode = [&c] { return c.towersView; };
        Fresh();
        Manager({c.orange ? MakeWave(0, 3) : MakeWave(3, 0), MakeWave(1, 0)});
        SpawnManager::Spawn();
        Run(0.4);
        if (c.shown) {
            // One message stands for the whole column of three, not one for each unit.
            ASSERT_EQ(popups.size(), 1u);
            EXPECT_EQ(popups[0], SpawnManager::AnnounceText(c.orange, 3, c.orange ? 25 : 40));
        } else {
            EXPECT_TRUE(popups.empty());
        }
    }
    // Both languages travel in one string, each in its own tags. A whole HP value is printed
    // without decimals, while 12.5 keeps its fraction. The orange text has a line break after the
    // first tag that the blue one lacks.
    EXPECT_EQ(
        SpawnManager::AnnounceText(false, 3, 800),
        "[ru]<size=24>Наши юниты атакуют вражескую базу</size>\n\n\n\n<size=25>3 юнита(ов) x 800 "
        "HP</size>[/ru][en]<size=24>The attack on enemy base in progress</size>\n\n\n\n<size=25>3 UNITS x "
        "800 HP</size>[/en]");
    EXPECT_EQ(SpawnManager::AnnounceText(true, 2, 12.5f),
              "[ru]\n<size=24>Наша база атакована</size>\n\n\n\n<size=25>2 юнита(ов) x 12.5 "
              "HP</size>[/ru][en]<size=24>"
              "Our base is under attack</size>\n\n\n\n<size=25>2 UNITS x 12.5 HP</size>[/en]");
}

TEST_F(SpawnTest, TutorialMoneyMomentOncePerLoadAndNeverOnLevelOne) {
    struct Case {
        int level;
        int moments;
    };
    for (const Case& c : {Case{2, 1}, Case{1, 0}}) {
        SCOPED_TRACE(c.level);
        tutorials.clear();
        GameControl::current_lvl = c.level;
        GameControl::is_in_tutorial_mode = true;
        GameControl::tutorial_step = 3;
        Fresh();
        Manager({MakeWave(1, 0), MakeWave(1, 0), MakeWave(1, 0)});
        (*ZORV::RscManager::GetResourceList())[0] = 500;
        SpawnManager::Spawn();
        Run(0.2);
        // A second wave start gives the moment another chance to occur, so a count of 1 shows that
        // it does not repeat.
        SpawnManager::Spawn();
        Run(0.2);
        EXPECT_EQ(sm->currentWaveIdx, 1);
        EXPECT_EQ(int(tutorials.size()), c.moments);
        // The moment also changes the money, which reads 180 afterwards. On level one it stays at
        // the 500 set above.
        EXPECT_EQ(ZORV::RscManager::GetMoney(), c.moments ? 180 : 500);
    }
}

TEST_F(SpawnTest, UnitsWithinRangeByGroup) {
    Manager({MakeWave(1, 0), MakeWave(1, 0)});
    auto* ground = SpawnManager::instance.get();
    ASSERT_TRUE(ground);
    ZORV::UnitCreep* a = Creep("A", true);
    ZORV::UnitCreep* b = Creep("B", true);
    // The units stand exactly 1 and 3 from the centre, so the queries with those ranges also show
    // that the limit itself counts as within range.
    a->transform().SetPosition({1, 0, 0});
    b->transform().SetPosition({3, 0, 0});
    b->flying = true;
    // Units are registered directly and no wave is started, so these two are the only ones the
    // queries can find.
    SpawnManager::AddActiveUnit(a);
    SpawnManager::AddActiveUnit(b);
    EXPECT_EQ(SpawnManager::GetUnitsWithinRange(engine::Vec3{0, 0, 0}, 1, ZORV::_TargetGroup::All).size(),
              1u);
    EXPECT_EQ(SpawnManager::GetUnitsWithinRange(engine::Vec3{0, 0, 0}, 3, ZORV::_TargetGroup::All).size(),
              2u);
    EXPECT_EQ(SpawnManager::GetUnitsWithinRange(engine::Vec3{0, 0, 0}, 3, ZORV::_TargetGroup::Air),
              (std::vector<ZORV::Unit*>{b}));
    EXPECT_EQ(SpawnManager::GetUnitsWithinRange(engine::Vec3{0, 0, 0}, 3, ZORV::_TargetGroup::Ground),
              (std::vector<ZORV::Unit*>{a}));
    SpawnManager::RemoveActiveUnit(a);
    EXPECT_EQ(SpawnManager::GetUnitsWithinRange(engine::Vec3{0, 0, 0}, 3, ZORV::_TargetGroup::All).size(),
              1u);
}

} // namespace

namespace {

TEST_F(SpawnTest, EndlessModeGeneratesEachWaveAsItStarts) {
    auto* m = world().CreateObject("SpawnManager")->AddComponent<SpawnManager>();
    m->endlessMode = true;
    m->generator.genItemList = {Item(bluePrefab, 6), Item(orangePrefab, 0)};
    m->generator.attTotalUnitCount.startValue = 1;
    m->generator.attTotalUnitCount.incrementRate = 0;
    sm = m;
    SpawnManager::Init();
    Run(0.02);
    // Init has already generated the first wave. Starting it adds nothing to the list, and the
    // second wave appears only when it is started itself.
    ASSERT_EQ(sm->waveList.size(), 1u);
    SpawnManager::Spawn();
    Run(0.1);
    EXPECT_EQ(sm->waveList.size(), 1u);
    // A factory built now feeds the next wave, not the one already on the map.
    Factory("Tank Factory", 300);
    Run(2);
    ASSERT_TRUE(sm->waveList[0].spawned);
    // Time is left on the countdown, so it is the Spawn call below that starts the second wave.
    EXPECT_GT(sm->timeToNextWave, 0);
    SpawnManager::Spawn();
    Run(0.1);
    ASSERT_EQ(sm->waveList.size(), 2u);
    EXPECT_EQ(sm->waveList[1].waveIdx, 1);
    // The wave generated before the factory existed keeps its HP of 10, while the later one takes
    // the factory's 300.
    EXPECT_FLOAT_EQ(sm->waveList[0].subWaveList[0].blue_HP, 10);
    EXPECT_FLOAT_EQ(sm->waveList[1].subWaveList[0].blue_HP, 300);
    EXPECT_EQ(newWaves, (std::vector<int>{1, 2}));
    EXPECT_EQ(sm->GetListIndexFromWaveIndex(1), 1);
}

} // namespace

namespace {

TEST_F(SpawnTest, UnitsDroppedByOtherUnitsJoinTheirWave) {
    Manager({MakeWave(1, 0), MakeWave(1, 0)});
    SpawnManager::Spawn();
    Run(0.2);
    ZORV::UnitCreep* child = Creep("Tank", true);
    // The wave index must be set before the report, as it tells the manager which wave the unit
    // joins.
    child->waveIdx = 0;
    SpawnManager::SubUnitSpawned(child);
    // The wave's own unit took ID 1, so the dropped one continues the same numbering.
    EXPECT_EQ(child->instanceID, 2);
    EXPECT_EQ(sm->waveList[0].activeUnitCount, 2);
    EXPECT_EQ(Alive().size(), 2u);
    EXPECT_EQ(warnings.Count("Spawning subwave for cleared wave?"), 0);

    // Both units have to be gone before the wave counts as cleared: the dropped one is reported
    // directly, and KillAll takes the other.
    SpawnManager::CreepDestroyed(child, false);
    KillAll(0);
    ASSERT_TRUE(sm->waveList[0].cleared);
    ZORV::UnitCreep* late = Creep("Tank", true);
    late->waveIdx = 0;
    SpawnManager::SubUnitSpawned(late);
    EXPECT_EQ(warnings.Count("Spawning subwave for cleared wave?"), 1);
}

TEST_F(SpawnTest, TallyCountsEveryUnitOnceBySide) {
    Manager({MakeWave(3, 3), MakeWave(1, 0)});
    SpawnManager::Spawn();
    Run(0.5);
    std::vector<ZORV::UnitCreep*> blue, orange;
    for (ZORV::UnitCreep* c : Alive()) {
        (c->is_orange() ? orange : blue).push_back(c);
    }
    ASSERT_EQ(blue.size(), 3u);
    ASSERT_EQ(orange.size(), 3u);
    ZORV::MatchTally t = SpawnManager::GetTally();
    EXPECT_EQ(t.spawned_blue, 3);
    EXPECT_EQ(t.spawned_orange, 3);
    EXPECT_EQ(t.waves_started, 1);
    EXPECT_EQ(t.killed_blue + t.killed_orange + t.arrived_blue + t.arrived_orange, 0);

    // An arrival hit on its way out stays an arrival; a second report of a death counts nothing.
    SpawnManager::CreepDestroyed(blue[0], true);
    // This unit has already been counted as arrived, so its death must not add a kill.
    blue[0]->Destroyed(false);
    orange[0]->Destroyed(false);
    SpawnManager::CreepDestroyed(orange[0], false);
    SpawnManager::CreepDestroyed(orange[1], true);
    // A unit dropped by another one is spawned too.
    ZORV::UnitCreep* child = Creep("Tank", true);
    child->waveIdx = 0;
    SpawnManager::SubUnitSpawned(child);
    t = SpawnManager::GetTally();
    EXPECT_EQ(t.arrived_blue, 1);
    EXPECT_EQ(t.killed_blue, 0);
    EXPECT_EQ(t.killed_orange, 1);
    EXPECT_EQ(t.arrived_orange, 1);
    EXPECT_EQ(t.spawned_blue, 4);
    EXPECT_EQ(t.waves_cleared, 0);

    // Leaves no unit alive, so spawned must equal killed plus arrived on each side. Blue: 4
    // spawned, 1 arrived, 3 killed, the dropped unit among them. Orange: 3 spawned, 1 arrived, 2
    // killed.
    KillAll(0);
    t = SpawnManager::GetTally();
    EXPECT_EQ(t.killed_blue, 3);
    EXPECT_EQ(t.killed_orange, 2);
    EXPECT_EQ(t.spawned_blue, t.killed_blue + t.arrived_blue);
    EXPECT_EQ(t.spawned_orange, t.killed_orange + t.arrived_orange);
    EXPECT_EQ(t.waves_cleared, 1);

    // A new manager, as a scene load makes, starts from nothing.
    Fresh();
    Manager({MakeWave(1, 0)});
    t = SpawnManager::GetTally();
    EXPECT_EQ(t.spawned_blue + t.spawned_orange + t.killed_orange + t.waves_started + t.waves_cleared, 0);
}

} // namespace
