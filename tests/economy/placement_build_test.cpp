// The tower manager's registry: buildable prototypes, building on nodes, pre-placed towers, removal, the
// game speed falling with the tower count, and the towers creeps may attack.
#include "placement_fixture.h"

namespace placement_test {
namespace {

using ZORV::GameControl;

// Records what the new-tower event carries, in order. A null entry is kept too, because the event
// is also raised with null when a tower leaves the registry, and tests check for that.
struct BuildTest : PlacementTest {
    std::vector<UnitTower*> newTowers;
    ZORV::Subscription<UnitTower*> towerSub;
    BuildTest() {
        towerSub.Set(ZORV::ZORV::onNewTowerE, [this](UnitTower* t) { newTowers.push_back(t); });
    }
    // The handler holds this fixture's address, so it is detached in the destructor body, which
    // runs before the members and the base fixture are torn down.
    ~BuildTest() override { towerSub.Reset(); }

    // A placed tower of prototype `i` standing nowhere in particular.
    UnitTower* Loose(size_t i, Vec3 pos = {}) {
        // Clones the prototype's object and registers the clone directly with a null platform and
        // node -1. This skips BuildTower, so a test can raise the tower count or choose an exact
        // position without needing a platform or a price.
        engine::GameObject* o =
            eng.world().Instantiate(protos[i]->gameObject(), pos, engine::Quat::Identity());
        auto* t = o->GetComponent<UnitTower>();
        TowerManager::AddTower(t, nullptr, -1);
        return t;
    }
};

// Reduces a tower list to its prefab IDs, keeping the order, so a failed comparison prints
// readable numbers. The pointers are dereferenced unchecked, so the list must hold no nulls.
std::vector<int> Ids(const std::vector<UnitTower*>& list) {
    std::vector<int> out;
    for (UnitTower* t : list) {
        out.push_back(t->prefabID);
    }
    return out;
}

TEST_F(BuildTest, BuildableListKeepsCatalogueOrderWithoutExcludedHiddenOrExtraPrototypes) {
    std::vector<Proto> list = {
        {"Gun Tower", 1}, {"Base", 9, _TowerType::Block, 0, 0, true}, {"Mine", 2}, {"Wall", 5}};
    for (int i = 0; i < 30; ++i) {
        list.push_back({"Filler", 100 + i});
    }
    Catalogue(list);
    Towers({5});
    // Of the 34 prototypes, Base (9) is hidden and Wall (5) is excluded, which leaves 32. The
    // limit of 30 admits 1, 2 and fillers 100 to 127, so fillers 128 and 129 are dropped with one
    // warning apiece, giving the count of 2 below.
    std::vector<int> want = {1, 2};
    for (int i = 0; i < 28; ++i) {
        want.push_back(100 + i);
    }
    EXPECT_EQ(Ids(TowerManager::GetBuildableList()), want) << "hidden and unavailable left out, 30 at most";
    EXPECT_EQ(warnings.Count("left out"), 2);

    TowerManager* m = TowerManager::instance.get();
    // The previews run parallel to the buildable list, one per entry. The checked one is an
    // inactive object parented to the manager, so it stays out of sight until it is wanted.
    ASSERT_EQ(m->sampleList.size(), 30u);
    UnitTower* preview = m->sampleList[0].get();
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->isPreview);
    EXPECT_FALSE(preview->gameObject().activeSelf());
    EXPECT_EQ(preview->gameObject().layer(), ZORV::ZORV::GetLayerTerrain());
    EXPECT_EQ(preview->gameObject().parent(), &m->gameObject());

    // Prototype 5 was excluded at setup but can still be offered later. Here only the full list
    // turns it away, which raises the warning count from 2 to 3.
    TowerManager::AddBuildable(5, -1);
    EXPECT_EQ(TowerManager::GetBuildableList().size(), 30u);
    EXPECT_EQ(warnings.Count("left out"), 3) << "a 31st offer is dropped too";
}

TEST_F(BuildTest, AddBuildableAppendsOrReplacesAndRaisesItsEvent) {
    Catalogue({{"Gun Tower", 1}, {"Mine", 2}, {"Laser Tower", 3}, {"Wall", 4}});
    Towers({3, 4});
    std::vector<UnitTower*> added;
    std::vector<std::pair<int, UnitTower*>> replaced;
    ZORV::Subscription<UnitTower*> addSub;
    ZORV::Subscription<int, UnitTower*> repSub;
    addSub.Set(ZORV::ZORV::onNewBuildableE, [&](UnitTower* t) { added.push_back(t); });
    repSub.Set(ZORV::ZORV::onReplaceBuildableE, [&](int i, UnitTower* t) { replaced.emplace_back(i, t); });

    // With -1 the prototype is appended, so the list goes from 1, 2 to 1, 2, 3 and only the add
    // event fires.
    TowerManager::AddBuildable(3, -1);
    // The second argument is the prefab ID to replace, not a slot: 1 names the Gun Tower in slot
    // 0, whereas slot 1 would be the Mine. The list becomes 4, 2, 3, and the replace event reports
    // slot 0.
    TowerManager::AddBuildable(4, 1); // takes the Gun Tower's place
    // An unknown ID changes nothing and raises neither event; it only logs the warning counted
    // below.
    TowerManager::AddBuildable(77, -1);
    EXPECT_EQ(Ids(TowerManager::GetBuildableList()), (std::vector<int>{4, 2, 3}));
    EXPECT_EQ(added, (std::vector<UnitTower*>{protos[2]}));
    ASSERT_EQ(replaced.size(), 1u);
    EXPECT_EQ(replaced[0], (std::pair<int, UnitTower*>{0, protos[3]}));
    EXPECT_EQ(warnings.Count("Invalid prefabID?"), 1);
    TowerManager* m = TowerManager::instance.get();
    ASSERT_EQ(m->sampleList.size(), 3u);
    EXPECT_EQ(m->sampleList[0]->prefabID, 4) << "the preview follows the replacement";
    // Both handlers write to local vectors by reference, so they must not outlive this test.
    addSub.Reset();
    repSub.Reset();
}

TEST_F(BuildTest, BuildTowerPlacesOnAFreeNodeAndRefusesATakenOne) {
    Level();
    const int node = Id(platform, 2, 2);
    ZORV::BuildResult r = TowerManager::BuildTower(protos[0], platform, node, true);
    ASSERT_TRUE(r.ok);
    ASSERT_TRUE(r.tower);
    EXPECT_EQ(r.pos, Cell(platform, 2, 2));
    EXPECT_EQ(r.tower->transform().position(), r.pos);
    // The level starts with 100 and the tower costs 50, so 50 remains. The second paid build at
    // the end of the test brings it to exactly 0, which shows that spending the whole balance is
    // allowed.
    EXPECT_EQ(ZORV::RscManager::GetMoney(), 50) << "paid with money";
    EXPECT_EQ(r.tower->instanceID, 0);
    EXPECT_FALSE(r.tower->isPreview);
    EXPECT_EQ(platform->GetNode(node)->GetTower().get(), &r.tower->gameObject());
    EXPECT_EQ(r.tower->nodeID, node);
    EXPECT_EQ(newTowers, (std::vector<UnitTower*>{r.tower}));
    // The arguments are a prefab ID and a limit, and the answer is true while the count is below
    // the limit. With one tower standing, 1 < 1 fails and 1 < 2 holds.
    EXPECT_FALSE(TowerManager::CheckTowerCounterLimit(1, 1));
    EXPECT_TRUE(TowerManager::CheckTowerCounterLimit(1, 2));
    // The platform's yaw only: the tower stands upright.
    EXPECT_NEAR((r.tower->transform().rotation() * Vec3::Up()).y, 1, 1e-5f);
    Frames(3);
    EXPECT_TRUE(r.tower->InConstruction()) << "the new tower builds itself once set up";

    ZORV::BuildResult again = TowerManager::BuildTower(protos[1], platform, node, true);
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(ZORV::RscManager::GetMoney(), 50) << "nothing paid for a taken node";
    EXPECT_EQ(platform->GetNode(node)->GetTower().get(), &r.tower->gameObject());
    EXPECT_EQ(TowerManager::GetActiveTowerList().size(), 1u);

    EXPECT_TRUE(TowerManager::BuildTower(protos[0], platform, Id(platform, 1, 1), true).ok);
    EXPECT_EQ(ZORV::RscManager::GetMoney(), 0);
    EXPECT_EQ(TowerManager::GetActiveTowerList()[1]->instanceID, 1) << "numbered in placing order";
}

TEST_F(BuildTest, BuildTowerWithTooLittleMoneyBuildsNothingAndTheEnemyPaysItsOwn) {
    Manager({20, 0});
    Catalogue({{"Gun Tower", 1, _TowerType::Turret, 50}, {"Enemy Gun Tower", 11, _TowerType::Turret, 30}});
    platform = Platform("Platform_", Vec3{}, 5, 5);
    Towers();
    EXPECT_FALSE(TowerManager::BuildTower(protos[0], platform, Id(platform, 1, 1), true).ok);
    EXPECT_EQ(ZORV::RscManager::GetMoney(), 20);
    EXPECT_TRUE(platform->GetNode(Id(platform, 1, 1))->GetTower() == nullptr);

    Corner(true); // a scene with an enemy side
    Settle();
    enemy_panel::current_money = 45;
    ASSERT_TRUE(TowerManager::BuildTower(protos[1], platform, Id(platform, 1, 1), true).ok);
    // The price of 30 comes out of the enemy's 45. The player's 20 could not have covered it, so
    // the build succeeding already shows which purse was asked.
    EXPECT_EQ(enemy_panel::current_money, 15);
    EXPECT_EQ(ZORV::RscManager::GetMoney(), 20) << "the player's money is not touched";
    // The last argument decides whether the build is paid for. This tower costs 50 and the player
    // has 20, so it can stand only because the charge is skipped.
    ASSERT_TRUE(TowerManager::BuildTower(protos[0], platform, Id(platform, 2, 2), false).ok) << "free build";
    EXPECT_EQ(ZORV::RscManager::GetMoney(), 20);
}

TEST_F(BuildTest, PreBuiltTowersSnapToTheirNodeOrGetAPlatformOfTheirOwn) {
    Level();
    struct Case {
        const char* name;
        Vec3 pos;
        bool onPlatform;
    };
    // The order matters: the first case occupies cell (1, 1), and that is why the second, only 0.2
    // away from it, cannot snap there.
    const Case cases[] = {
        {"near a free node", Cell(platform, 1, 1) + Vec3{0.2f, 0, 0.1f}, true},
        {"near the same, now taken node", Cell(platform, 1, 1) + Vec3{-0.2f, 0, 0}, false},
        {"far from every platform", Vec3{9, 0, 9}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject* o =
            eng.world().Instantiate(protos[0]->gameObject(), c.pos, engine::Quat::Identity());
        auto* t = o->GetComponent<UnitTower>();
        TowerManager::PreBuildTower(t);
        ASSERT_EQ(TowerManager::GetActiveTowerList().back(), t);
        engine::GameObject* own = o->Find("platform");
        if (c.onPlatform) {
            EXPECT_EQ(t->buildPlatform.get(), &platform->gameObject());
            EXPECT_EQ(t->transform().position(), Cell(platform, 1, 1));
            EXPECT_EQ(own, nullptr);
        } else {
            ASSERT_NE(own, nullptr);
            EXPECT_EQ(t->buildPlatform.get(), own);
            EXPECT_EQ(own->layer(), ZORV::ZORV::GetLayerPlatform());
            auto* bp = own->GetComponent<BuildPlatform>();
            ASSERT_TRUE(bp);
            EXPECT_FALSE(bp->enabled());
            // The tower's own platform still gives it a node to occupy, node 0, even though it
            // stands off the shared grid.
            EXPECT_EQ(bp->GetNode(0)->GetTower().get(), o);
            EXPECT_EQ(t->transform().position(), c.pos);
        }
    }
    // Checked after the loop to show that the second case, aimed at the same cell, did not
    // overwrite the occupant.
    EXPECT_EQ(platform->GetNode(Id(platform, 1, 1))->GetTower().get(),
              &TowerManager::GetActiveTowerList()[0]->gameObject())
        << "the first tower keeps its node";
}

TEST_F(BuildTest, ADestroyedTowerLeavesTheListsAndFreesItsNode) {
    Manager({100, 0});
    Catalogue({{"Gun Tower", 1}, {"Support Tower", 2, _TowerType::Support, 10}});
    platform = Platform("Platform", Vec3{}, 5, 5);
    Towers();
    UnitTower* gun = TowerManager::BuildTower(protos[0], platform, Id(platform, 1, 1), false).tower;
    UnitTower* sup = TowerManager::BuildTower(protos[1], platform, Id(platform, 3, 3), false).tower;
    ASSERT_EQ(TowerManager::GetSupportTowerList(), (std::vector<UnitTower*>{sup}));
    // Both builds have already been recorded; clearing them leaves only the events raised by the
    // two removals.
    newTowers.clear();
    sup->Destroyed(false);
    gun->Destroyed(false);
    EXPECT_TRUE(TowerManager::GetActiveTowerList().empty());
    EXPECT_TRUE(TowerManager::GetSupportTowerList().empty());
    EXPECT_EQ(newTowers, (std::vector<UnitTower*>{nullptr, nullptr}));
    EXPECT_TRUE(platform->GetNode(Id(platform, 1, 1))->GetTower() == nullptr);
    EXPECT_TRUE(platform->GetNode(Id(platform, 3, 3))->GetTower() == nullptr);
    // The limit of 1 passes again only if the removal lowered the counter, since one standing gun
    // would fail it.
    EXPECT_TRUE(TowerManager::CheckTowerCounterLimit(1, 1)) << "the count went back to 0";
    EXPECT_TRUE(TowerManager::BuildTower(protos[0], platform, Id(platform, 1, 1), false).ok);
}

TEST_F(BuildTest, GameSpeedFallsWithTheTowerCountDownToAFloor) {
    Manager({100, 0});
    Catalogue({{"Gun Tower", 1}});
    Towers();
    struct Case {
        int towers;
        float slow, quick;
    };
    // The expected values follow 1 - 0.0025n for slow and 2.1 - 0.015n for quick. With 40 towers
    // that gives 0.9 and 1.5. Both reach their floor at 60, so 100 towers give the same 0.85 and
    // 1.2.
    const Case cases[] = {{1, 0.9975f, 2.085f}, {40, 0.9f, 1.5f}, {60, 0.85f, 1.2f}, {100, 0.85f, 1.2f}};
    // Towers carry over from one case to the next and only the difference is added, so the cases
    // must be listed with rising counts.
    int placed = 0;
    GameControl::SetNormalSpeed();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.towers);
        while (placed < c.towers) {
            Loose(0);
            ++placed;
        }
        EXPECT_NEAR(GameControl::slow_time_scale, c.slow, 1e-5f);
        EXPECT_NEAR(GameControl::quick_time_scale, c.quick, 1e-5f);
        EXPECT_NEAR(engine::Time::timeScale(), c.slow, 1e-5f) << "the running normal speed follows";
    }
}

TEST_F(BuildTest, RunningSpeedFollowsOnlyWhenItWasAPlayingSpeed) {
    Manager({100, 0});
    Catalogue({{"Gun Tower", 1}});
    Towers();
    // The scale currently running must be refreshed too, not just the stored one; otherwise a fast
    // game would keep its old speed until the player next changed it.
    GameControl::SetFastSpeed();
    Loose(0);
    EXPECT_FLOAT_EQ(float(engine::Time::timeScale()), GameControl::quick_time_scale);
    GameControl::SetPauseSpeed();
    UnitTower* t = Loose(0);
    EXPECT_FLOAT_EQ(float(engine::Time::timeScale()), GameControl::pause_time_scale) << "a pause stays";
    // Read with two towers placed, when slow is 0.995. Recomputing it for the one that remains
    // would give 0.9975, so exact equality catches a removal that touches the speeds.
    const float slow = GameControl::slow_time_scale;
    TowerManager::RemoveTower(t);
    EXPECT_EQ(GameControl::slow_time_scale, slow) << "removal keeps the speeds";
}

TEST_F(BuildTest, CreepsSeeActiveTowersInRangeButNotFactoriesOrBases) {
    Manager({100, 0});
    Catalogue({{"Gun Tower", 1}, {"Factory", 2, _TowerType::Resource}, {"Base", 3, _TowerType::Block}});
    Towers();
    UnitTower* near = Loose(0, Vec3{1, 0, 0});
    // At distance 4 this lies beyond the reach of 1.5 + 0.25 = 1.75. The factory below is well
    // inside at 0.5, so it can be missing only because of its type.
    Loose(0, Vec3{4, 0, 0});
    Loose(1, Vec3{0.5f, 0, 0});
    // Bases are told apart by object name: the wall below comes from the same Block prototype,
    // keeps its cloned name and is returned. The renaming happens after registration, so a name
    // stored when the tower was added would be out of date.
    Loose(2, Vec3{0, 0, 1})->gameObject().SetName("Tower_Block_base");
    Loose(2, Vec3{0, 0, -1})->gameObject().SetName("Enemy_Tower_Block_base");
    UnitTower* wall = Loose(2, Vec3{-1, 0, 0});
    // Range 1.5 plus each tower's radius of 0.25.
    EXPECT_EQ(TowerManager::GetUnitsWithinRange(Vec3{}, 1.5f), (std::vector<ZORV::Unit*>{near, wall}));
}

} // namespace
} // namespace placement_test

namespace placement_test {
namespace {

TEST_F(BuildTest, UnitTypesNeedTheirPairedFactoryStanding) {
    Manager({100, 0});
    Catalogue({{"Tank Factory", 34, _TowerType::Resource}, {"Tank Tower", 35, _TowerType::Turret}});
    Towers();
    struct Case {
        int unit;
        bool before, after;
    };
    // Factory 34 makes unit 1; prototype 35 pairs with unit 2 but is no factory.
    const Case cases[] = {
        {0, true, true}, {6, true, true}, {1, false, true}, {2, false, false}, {12, false, false}};
    UnitTower* f = nullptr;
    // Phase 0 asks with no tower standing and phase 1 after both are placed. Units 0 and 6 need no
    // factory, while 12 stays unavailable because nothing placed here makes it.
    for (int phase = 0; phase < 2; ++phase) {
        if (phase == 1) {
            f = Loose(0);
            // Its ID matches unit 2 but its type is Turret, so unit 2 staying unavailable shows
            // that the type is checked as well as the ID.
            Loose(1);
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(c.unit);
            EXPECT_EQ(TowerManager::is_unit_id_available(c.unit), phase == 0 ? c.before : c.after);
        }
    }
    TowerManager::RemoveTower(f);
    EXPECT_FALSE(TowerManager::is_unit_id_available(1)) << "gone with its factory";
}

} // namespace
} // namespace placement_test

namespace placement_test {
namespace {

TEST_F(BuildTest, TypeChangeUpgradeRebuildsOnTheSameNodeAndTheOwnerPaysOnce) {
    Manager({100, 0});
    Catalogue({{"Gun Tower", 1, _TowerType::Turret, 20}, {"Big Gun Tower", 2, _TowerType::Turret, 30}});
    protos[0]->upgradeTowerList = {UnitTower::RefOf(protos[1])};
    platform = Platform("Platform", Vec3{}, 5, 5);
    Towers();
    const int node = Id(platform, 2, 2);
    UnitTower* gun = TowerManager::BuildTower(protos[0], platform, node, true).tower;
    ASSERT_TRUE(gun);
    ASSERT_EQ(gun->GetUpgradeType(), 1);
    // The upgrade destroys this tower, which leaves the raw pointer dangling. The reference reads
    // null instead, so it can be tested afterwards.
    const engine::Ref<UnitTower> gunRef = UnitTower::RefOf(gun);
    ASSERT_TRUE(gun->Upgrade(0, true));
    eng.Frame(0);
    ASSERT_EQ(TowerManager::GetActiveTowerList().size(), 1u);
    UnitTower* big = TowerManager::GetActiveTowerList()[0];
    EXPECT_EQ(big->prefabID, 2);
    EXPECT_EQ(platform->GetNode(node)->GetTower().get(), &big->gameObject());
    // Build and upgrade are charged once each, leaving 50. Charging the upgrade again for the
    // replacement tower would leave 20.
    EXPECT_EQ(ZORV::RscManager::GetMoney(), 100 - 20 - 30);
    EXPECT_TRUE(gunRef == nullptr) << "the old tower is gone";
}

} // namespace
} // namespace placement_test

namespace placement_test {
namespace {

// The game control's start-up finds the manager, formats every platform and sorts them by map: "_" marks
// the enemy's map (bottom list), "B" an occupied platform left out of both lists.
TEST_F(BuildTest, LevelStartUpFormatsAndSortsThePlatforms) {
    Manager({100, 0});
    Catalogue({{"Gun Tower", 1}});
    BuildPlatform* own = Platform("Own", Vec3{}, 3, 3);
    BuildPlatform* enemy = Platform("Enemy_", Vec3{0, 0, -18}, 3, 3);
    BuildPlatform* taken = Platform("OwnB", Vec3{6, 0, 0}, 3, 3);
    Make<TowerManager>("TowerManager", [](TowerManager&) {});
    // Cleared so that the check after GameControl is created proves its start-up found the
    // manager, rather than seeing an instance set earlier.
    TowerManager::instance = {};
    EXPECT_FALSE(own->formatted);
    Make<ZORV::GameControl>("GameControl", [](ZORV::GameControl&) {});
    EXPECT_TRUE(TowerManager::instance);
    for (BuildPlatform* p : {own, enemy, taken}) {
        EXPECT_TRUE(p->formatted) << p->name();
        EXPECT_EQ(p->GetNodeGraph().size(), 9u);
    }
    // Unwraps the references into raw pointers so that whole lists can be compared, order
    // included.
    auto live = [](const std::vector<engine::Ref<BuildPlatform>>& l) {
        std::vector<BuildPlatform*> out;
        for (auto& r : l) {
            out.push_back(r.get());
        }
        return out;
    };
    EXPECT_EQ(live(TowerManager::platform_list), (std::vector<BuildPlatform*>{own, enemy, taken}));
    EXPECT_EQ(live(TowerManager::platform_list_top), (std::vector<BuildPlatform*>{own}));
    EXPECT_EQ(live(TowerManager::platform_list_bottom), (std::vector<BuildPlatform*>{enemy}));
}

} // namespace
} // namespace placement_test
