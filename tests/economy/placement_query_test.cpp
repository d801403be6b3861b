// The placement query: what the pointer finds on platforms and terrain, which nodes may take a tower, and
// which prototypes the answer offers.
#include "map/path.h"
#include "placement_fixture.h"

namespace placement_test {
namespace {

using ZORV::SelectInfo;

struct QueryTest : PlacementTest {};

// Keeps the order of the list. An empty reference becomes -1, so it shows up as a mismatch instead
// of being dereferenced.
std::vector<int> Ids(const SelectInfo& s) {
    std::vector<int> out;
    for (auto& r : s.GetBuildableList()) {
        out.push_back(r ? r->prefabID : -1);
    }
    return out;
}

TEST_F(QueryTest, AnswersByWhatThePointerHits) {
    Level();
    // A tower already standing on cell (3, 3), and a no-build marker over cell (0, 4).
    ASSERT_TRUE(TowerManager::BuildTower(protos[0], platform, Id(platform, 3, 3), false).ok);
    struct Case {
        const char* name;
        Vec3 world;
        bool terrainRay;
        bool valid;
        // True for a hit on a platform or on the terrain, whereas `valid` needs a platform cell.
        // So x = 8, past the platform's edge at 2.5, has a world point but no valid one, and x =
        // 40, past the terrain's edge at 30, has neither.
        bool worldPoint;
        bool available;
        std::vector<int> buildable;
        const char* text;
    };
    const Case cases[] = {
        {"free cell", Cell(platform, 1, 1), true, true, true, true, {1, 2, 3}, ""},
        {"cell with a tower", Cell(platform, 3, 3), true, true, true, false, {}, ""},
        {"terrain beside the platform",
         Vec3{8, 0, 0},
         true,
         false,
         true,
         false,
         {},
         TowerManager::kNoPlatform},
        {"terrain not cast against",
         Vec3{8, 0, 0},
         false,
         false,
         false,
         false,
         {},
         TowerManager::kNoPlatform},
        {"nothing under the pointer",
         Vec3{40, 0, 0},
         true,
         false,
         false,
         false,
         {},
         TowerManager::kNoPlatform},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TowerManager::instance->raycastForTerrain = c.terrainRay;
        SelectInfo s = TowerManager::GetSelectInfo(Screen(c.world), -1, 1);
        EXPECT_EQ(s.HasValidPoint(), c.valid);
        EXPECT_EQ(s.HasWorldPoint(), c.worldPoint);
        // Availability is a question about a cell, so it is asked only once a valid point is
        // known.
        EXPECT_EQ(s.HasValidPoint() && s.AvailableForBuild(), c.available);
        EXPECT_EQ(Ids(s), c.buildable);
        EXPECT_EQ(s.invalidText, c.text);
        if (c.valid) {
            EXPECT_EQ(s.platform.get(), platform);
            EXPECT_NEAR(engine::Distance(s.GetPos(), c.world), 0, 1e-4f) << "snapped to the cell centre";
        }
    }
}

TEST_F(QueryTest, PointerOffCentreSnapsToItsCell) {
    Level();
    const Vec3 centre = Cell(platform, 2, 1);
    // Both offsets stay under half a cell (0.5), so the point is still inside the same cell.
    SelectInfo s = TowerManager::GetSelectInfo(Screen(centre + Vec3{0.4f, 0, -0.3f}), -1, 1);
    ASSERT_TRUE(s.HasValidPoint());
    EXPECT_EQ(s.nodeID, Id(platform, 2, 1));
    EXPECT_NEAR(engine::Distance(s.GetPos(), centre), 0, 1e-4f);
}

TEST_F(QueryTest, NoBuildCellIsNotAvailable) {
    Manager({100, 0});
    Catalogue({{"Gun Tower", 1}});
    // Level() is not used here, because the marker has to stand before the platform and the
    // manager are made. The point (-2, 2) is the centre of a corner cell, as centres run from -2
    // to 2.
    Blocker("nobuild", Vec3{-2, 0, 2}, ZORV::ZORV::GetLayerNoBuild(), 0.2f);
    platform = Platform("Platform", Vec3{}, 5, 5);
    Towers();
    SelectInfo s = TowerManager::GetSelectInfo(Screen(Vec3{-2, 0, 2}), -1, 1);
    // A valid point only says that a cell was hit, not that the cell can take a tower.
    ASSERT_TRUE(s.HasValidPoint());
    EXPECT_FALSE(s.AvailableForBuild());
    EXPECT_TRUE(s.GetBuildableList().empty());
}

TEST_F(QueryTest, BuildableListDropsPlatformExclusionsAndReachedLimits) {
    Manager({100, 0});
    // Two prototypes share ID 4: the platform's exclusion removes only the first of them.
    Catalogue({{"Gun Tower", 1}, {"Unique", 2, _TowerType::Turret, 10, 1}, {"Twin A", 4}, {"Twin B", 4}});
    platform = Platform("Platform", Vec3{}, 5, 5);
    platform->unavailablePrefabIDList = {4};
    Towers();
    const Vec3 at = Screen(Cell(platform, 1, 1));
    SelectInfo s = TowerManager::GetSelectInfo(at, -1, 1);
    ASSERT_EQ(Ids(s), (std::vector<int>{1, 2, 4}));
    // The IDs cannot tell the twins apart, so the pointer shows that Twin B is the one left.
    EXPECT_EQ(s.GetBuildableList()[2].get(), protos[3]);

    // Built on another cell than the one queried, so a shorter list can only come from the limit
    // and not from an occupied cell.
    UnitTower* unique = TowerManager::BuildTower(protos[1], platform, Id(platform, 3, 3), false).tower;
    ASSERT_TRUE(unique);
    EXPECT_EQ(Ids(TowerManager::GetSelectInfo(at, -1, 1)), (std::vector<int>{1, 4})) << "limit 1 reached";
    TowerManager::RemoveTowerAndFreeNode(unique);
    EXPECT_EQ(Ids(TowerManager::GetSelectInfo(at, -1, 1)), (std::vector<int>{1, 2, 4}))
        << "back once removed";
}

TEST_F(QueryTest, RepeatedQueryWithSameIdOnSameNodeKeepsTheCurrentAnswer) {
    Level();
    const Vec3 at = Screen(Cell(platform, 1, 1));
    TowerManager::sInfo = TowerManager::GetSelectInfo(at, 7, 1);
    ASSERT_EQ(TowerManager::sInfo->GetBuildableList().size(), 3u);
    TowerManager::sInfo->buildableList.pop_back(); // marks the cached answer
    // Two entries prove that the stored answer came back, since a new query would list all three.
    // The query compares with sInfo, which the test has to fill itself.
    EXPECT_EQ(TowerManager::GetSelectInfo(at, 7, 1).GetBuildableList().size(), 2u);
    EXPECT_EQ(TowerManager::GetSelectInfo(at, 8, 1).GetBuildableList().size(), 3u) << "another ID asks anew";
}

// While dragging, the cell needs a full ring of cells round it (factories two rings) and the spot may not
// hold more than two colliders.
TEST_F(QueryTest, DraggedTowerNeedsRingsOfCellsAndRoom) {
    Level();
    // Only forgets the pointer. The default platform still stands at the origin, and the new one
    // begins at x = 6.5, clear of it. InitPlatform() then lets the manager take in the new
    // platform.
    platform = nullptr;
    BuildPlatform* big = Platform("Big", Vec3{10, 0, 0}, 7, 7);
    TowerManager::instance->InitPlatform();
    struct Case {
        const char* name;
        int proto;
        int col, row;
        bool valid;
        const char* text;
    };
    // On 7 x 7 cells one ring leaves columns and rows 1 to 5 for a turret, and two rings leave 2
    // to 4 for a factory. Cell (1, 1) therefore suits the first and not the second.
    const Case cases[] = {
        {"turret inside", 0, 1, 1, true, ""},
        {"turret on the edge", 0, 0, 3, false, TowerManager::kNoPlatform},
        {"factory one ring in", 2, 1, 1, false, TowerManager::kNoPlatform},
        {"factory two rings in", 2, 2, 2, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Having a dragged tower is what switches the query to the stricter rules, so each case
        // leaves the drag phase again before the next one starts.
        TowerManager::CreateDragNDropTower(protos[size_t(c.proto)]);
        SelectInfo s = TowerManager::GetSelectInfo(Screen(Cell(big, c.col, c.row)), -1, 0.5f);
        EXPECT_EQ(s.HasValidPoint(), c.valid);
        EXPECT_TRUE(s.HasWorldPoint()) << "the dragged tower is shown there anyway";
        EXPECT_EQ(s.invalidText, c.text);
        TowerManager::ExitDragNDropPhase();
    }

    // A tower next to the spot and a rock on it: three colliders round the terrain hit.
    const Vec3 spot = Cell(big, 3, 3);
    Blocker("rock", spot + Vec3{0.3f, 0, 0}, 0, 0.2f);
    UnitTower* t = TowerManager::CreateDragNDropTower(protos[0]);
    // Moved by hand, as no frame runs here that could bring the dragged tower to the pointer.
    t->transform().SetPosition(spot);
    SelectInfo s = TowerManager::GetSelectInfo(Screen(spot), -1, 0.5f);
    // Cell (3, 3) is the middle of the platform with three rings round it, so the refusal comes
    // from the lack of room, as the text confirms.
    EXPECT_FALSE(s.HasValidPoint());
    EXPECT_EQ(s.invalidText, TowerManager::kInvalidBuildPoint);
    EXPECT_NEAR(s.GetPos().y, -0.15f, 1e-3f) << "the point hit on the terrain";
}

} // namespace
} // namespace placement_test

namespace placement_test {
namespace {

// A road across a walkable platform whose middle column is walled off but for one cell: a tower there
// would cut the creeps off, so only mines are offered on it.
TEST_F(QueryTest, CellThatWouldCutTheRouteOffersOnlyMines) {
    // ResetPlacement() does not touch these static lists, so the test empties them at both ends to
    // keep its path from reaching other tests.
    ZORV::Path::individualPathList.clear();
    ZORV::Path::completePathList.clear();
    Level();
    platform = nullptr;
    // The platform's rows lie at z = -2 to 2 and its middle column at x = 10. Leaving out z = 0
    // keeps cell (3, 2) as the only way through.
    for (float z : {-2.f, -1.f, 1.f, 2.f}) {
        Blocker("wall", Vec3{10, 0, z}, ZORV::ZORV::GetLayerObstacle(), 0.3f);
    }
    BuildPlatform* road = Platform("Road", Vec3{10, 0, 0}, 7, 5);
    TowerManager::instance->InitPlatform();
    auto marker = [&](const char* name, Vec3 p) {
        engine::GameObject* o = eng.world().CreateObject(name);
        o->transform().SetPosition(p);
        return o;
    };
    engine::GameObject* path = eng.world().CreateObject("RoadPath");
    auto* p = path->AddComponent<ZORV::Path>();
    // The platform itself is the middle waypoint, and the markers lie beyond its edges at x = 6.5
    // and 13.5, so the route has to cross it. Nothing here sets `walkable` by hand.
    p->waypointTList = {marker("m0", Vec3{4, 0, 0})->ref(), road->gameObject().ref(),
                        marker("m2", Vec3{16, 0, 0})->ref()};
    ZORV::Path::Init();
    ASSERT_TRUE(road->walkable);

    SelectInfo bridge = TowerManager::GetSelectInfo(Screen(Cell(road, 3, 2)), -1, 1);
    ASSERT_TRUE(bridge.HasValidPoint());
    EXPECT_TRUE(bridge.PathBlocked());
    EXPECT_EQ(Ids(bridge), (std::vector<int>{2})) << "a mine lets creeps walk over it";
    // A tower in the corner leaves the gap open, so the full catalogue is offered.
    SelectInfo corner = TowerManager::GetSelectInfo(Screen(Cell(road, 6, 4)), -1, 1);
    EXPECT_FALSE(corner.PathBlocked());
    EXPECT_EQ(Ids(corner), (std::vector<int>{1, 2, 3}));
    ZORV::Path::individualPathList.clear();
    ZORV::Path::completePathList.clear();
}

} // namespace
} // namespace placement_test
