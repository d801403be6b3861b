// Towers arriving on and leaving walkable platforms: routes searched again a frame later, blocked sections
// and branch entries, creeps re-routed or turned back, and the placement test.
#include <cmath>

#include "map_fixture.h"

using namespace map_test;
using ZORV::BuildPlatform;
using ZORV::Path;

namespace {

// Road: a marker, a 5 x 3 platform (cells x 10..14, z 0..2) and a marker; `wall` leaves only the middle
// cell of column 12 open.
class Straight : public MapTest {
protected:
    void Build(bool wall) {
        if (wall) {
            Blocker(Vec3{12, 0, 0}, ZORV::ZORV::GetLayerObstacle());
            Blocker(Vec3{12, 0, 2}, ZORV::ZORV::GetLayerObstacle());
        }
        platform = Platform("P", Vec3{12, 0, 1}, 5, 3);
        road = MakePath("Road",
                        {Marker("m0", Vec3{5, 0, 1}), &platform->gameObject(), Marker("m2", Vec3{19, 0, 1})});
        Path::Init();
    }
    int Node(int c, int r) const { return Id(platform, c, r); }
    BuildPlatform* platform = nullptr;
    Path* road = nullptr;
};

bool Contains(const std::vector<Vec3>& r, Vec3 p) {
    for (Vec3 q : r) {
        if (engine::Distance(p, q) < 1e-4f) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST_F(Straight, BuildOnTheRouteReroutesOneFrameLaterAndMovesCreepsInThatSectionOnly) {
    Build(false);
    const std::vector<Vec3> before = road->GetWP(1, false);
    FakeCreep* ahead = Creep(road, 0, Vec3{6, 0, 1});
    FakeCreep* on = Creep(road, 1, Vec3{11, 0, 1});
    ASSERT_TRUE(PlaceTower(platform, Node(2, 1)));
    EXPECT_EQ(road->GetWP(1, false), before);
    EXPECT_EQ(on->forced, 0);
    eng.Frame();
    const std::vector<Vec3> after = road->GetWP(1, false);
    EXPECT_NE(after, before);
    EXPECT_FALSE(Contains(after, Vec3{12, 0, 1}));
    EXPECT_EQ(on->forced, 1);
    EXPECT_EQ(ahead->forced, 0);
    EXPECT_EQ(on->reversed + ahead->reversed, 0);
    EXPECT_FALSE(road->IsBlocked());
    EXPECT_FLOAT_EQ(road->GetDistance(false), 10 + Length(after));
    EXPECT_FLOAT_EQ(road->GetDistanceToEnd(false), road->GetDistance(false));
}

TEST_F(Straight, BuildOffTheRouteChangesNothing) {
    Build(false);
    const std::vector<Vec3> before = road->GetWP(1, false);
    FakeCreep* on = Creep(road, 1, Vec3{11, 0, 1});
    ASSERT_TRUE(PlaceTower(platform, Node(2, 2)));
    eng.Frame();
    EXPECT_EQ(road->GetWP(1, false), before);
    EXPECT_EQ(on->forced, 0);
}

TEST_F(Straight, SaleReopensTheSection) {
    Build(false);
    ASSERT_TRUE(PlaceTower(platform, Node(2, 1)));
    eng.Frame();
    FakeCreep* on = Creep(road, 1, Vec3{11, 0, 1});
    platform->RemoveTower(Node(2, 1));
    eng.Frame();
    // A removal concerns every section on the platform: the straight route is back.
    EXPECT_TRUE(Contains(road->GetWP(1, false), Vec3{12, 0, 1}));
    EXPECT_EQ(road->GetWP(1, false).size(), 5u);
    EXPECT_EQ(on->forced, 1);
    EXPECT_FLOAT_EQ(road->GetDistanceToEnd(false), 14);
}

TEST_F(Straight, ClosingTheBridgeBlocksTheSectionAndTurnsCreepsBack) {
    Build(true);
    ASSERT_FALSE(road->IsBlocked());
    FakeCreep* before = Creep(road, 0, Vec3{6, 0, 1});
    FakeCreep* onFar = Creep(road, 1, Vec3{10, 0, 1});
    FakeCreep* past = Creep(road, 2, Vec3{17, 0, 1});
    // A creep already past the bridge can still reach the exit.
    FakeCreep* onNear = Creep(road, 1, Vec3{13, 0, 1});
    EXPECT_FALSE(platform->CheckForNode(Node(2, 1)));
    ASSERT_TRUE(PlaceTower(platform, Node(2, 1)));
    eng.Frame();
    EXPECT_TRUE(road->GetWP(1, false).empty());
    EXPECT_TRUE(road->IsSecBlocked(1));
    EXPECT_FALSE(road->hasValidDestination);
    EXPECT_TRUE(std::isinf(road->GetDistanceToEnd(false)));
    EXPECT_EQ(before->reversed, 1);
    EXPECT_EQ(onFar->reversed, 1);
    EXPECT_EQ(onNear->reversed, 0);
    EXPECT_EQ(past->reversed, 0);
    platform->RemoveTower(Node(2, 1));
    eng.Frame();
    EXPECT_FALSE(road->IsBlocked());
    EXPECT_TRUE(road->hasValidDestination);
    EXPECT_FLOAT_EQ(road->GetDistanceToEnd(false), 14);
}

TEST_F(Straight, PlacementTestKeepsARouteOpen) {
    Build(true);
    struct Case {
        const char* name;
        int c, r;
        bool allowed;
    };
    // Next to the bridge a tower also closes it: the diagonals round it squeeze past the wall.
    const Case cases[] = {{"Bridge", 2, 1, false},          {"EntryCell", 0, 1, false},
                          {"ExitCell", 4, 1, false},        {"BesideTheRoute", 1, 0, true},
                          {"BesideTheBridge", 1, 1, false}, {"FarCorner", 4, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform->CheckForNode(Node(c.c, c.r)), c.allowed);
    }
    // The test leaves no trace on the graph.
    for (const ZORV::NodeTD& n : platform->GetNodeGraph()) {
        EXPECT_EQ(n.listState, ZORV::_ListStateTD::Unassigned);
    }
}

TEST_F(Straight, PlacementOnAnOpenPlatformAllowsADetour) {
    Build(false);
    EXPECT_TRUE(platform->CheckForNode(Node(2, 1)));
    EXPECT_FALSE(platform->CheckForNode(Node(0, 1)));
}

TEST_F(MapTest, PlatformOffEveryPathAllowsAnyNodeAndNeverReroutes) {
    BuildPlatform* p = Platform("Free", Vec3{}, 3, 3);
    EXPECT_FALSE(p->walkable);
    EXPECT_TRUE(p->CheckForNode(4));
    ASSERT_TRUE(PlaceTower(p, 4));
    EXPECT_EQ(world().RunningRoutineCount(), 0u);
}

TEST_F(MapTest, ClosedPathWithAnOpenSisterAllowsTheTower) {
    // S forks at a plain marker into A, which crosses a walled platform, and B, which goes round.
    Blocker(Vec3{12, 0, 0}, ZORV::ZORV::GetLayerObstacle());
    Blocker(Vec3{12, 0, 2}, ZORV::ZORV::GetLayerObstacle());
    BuildPlatform* wall = Platform("Wall", Vec3{12, 0, 1}, 5, 3);
    Path* a = MakePath("A", {Marker("a0", Vec3{8, 0, 1}), &wall->gameObject(), Marker("a2", Vec3{16, 0, 1})});
    Path* b = MakePath("B", {Marker("b0", Vec3{8, 0, 8}), Marker("b1", Vec3{16, 0, 8})});
    Path* s = MakePath("S", {Marker("s0", Vec3{0, 0, 4}), Marker("s1", Vec3{4, 0, 4})}, {a, b});
    Path::Init();
    const int bridge = Id(wall, 2, 1);
    EXPECT_FALSE(a->CheckForNode(wall, bridge));
    EXPECT_TRUE(Path::HasAlternatePath(a, nullptr));
    EXPECT_TRUE(wall->CheckForNode(bridge));
    // Once B is closed too, A is the last way and the bridge must stay free.
    b->AddBlockSec(0);
    Path::UpdateDistToEndOnAllPath();
    EXPECT_FALSE(Path::HasAlternatePath(a, nullptr));
    EXPECT_FALSE(wall->CheckForNode(bridge));
    EXPECT_TRUE(s->hasValidDestination);
}

TEST_F(MapTest, CreepTrappedBehindABlockedSectionRefusesTheTower) {
    // A crosses two walled platforms; B is the way round. The first bridge is closed already.
    const float zs[] = {1, 11};
    BuildPlatform* walls[2];
    for (int k = 0; k < 2; ++k) {
        Blocker(Vec3{12, 0, zs[k] - 1}, ZORV::ZORV::GetLayerObstacle());
        Blocker(Vec3{12, 0, zs[k] + 1}, ZORV::ZORV::GetLayerObstacle());
        walls[k] = Platform("Wall" + std::to_string(k), Vec3{12, 0, zs[k]}, 5, 3);
    }
    Path* a =
        MakePath("A", {Marker("a0", Vec3{5, 0, 1}), &walls[0]->gameObject(), Marker("a2", Vec3{19, 0, 6}),
                       &walls[1]->gameObject(), Marker("a4", Vec3{5, 0, 11})});
    Path* b = MakePath("B", {Marker("b0", Vec3{0, 0, 20}), Marker("b1", Vec3{9, 0, 20})});
    MakePath("S", {Marker("s0", Vec3{-5, 0, 5}), Marker("s1", Vec3{0, 0, 5})}, {a, b});
    Path::Init();
    ASSERT_TRUE(PlaceTower(walls[0], Id(walls[0], 2, 1)));
    eng.Frame();
    ASSERT_TRUE(a->IsSecBlocked(1));
    const int bridge2 = Id(walls[1], 2, 1);
    // Nobody between the two platforms: the alternative through B is enough.
    EXPECT_TRUE(walls[1]->CheckForNode(bridge2));
    // A creep between them could go neither on nor back.
    FakeCreep* c = Creep(a, 2, Vec3{19, 0, 6});
    EXPECT_FALSE(walls[1]->CheckForNode(bridge2));
    a->OnCreepExit(c);
    EXPECT_TRUE(walls[1]->CheckForNode(bridge2));
}

TEST_F(MapTest, BranchRoutesOpenAndCloseTheirEntries) {
    BuildPlatform* fork = Platform("Fork", Vec3{12, 0, 2}, 5, 5);
    Path* a = MakePath("A", {Marker("a0", Vec3{16, 0, 0}), Marker("a1", Vec3{18, 0, 0})});
    Path* b = MakePath("B", {Marker("b0", Vec3{16, 0, 4}), Marker("b1", Vec3{26, 0, 4})});
    Path* s = MakePath("S", {Marker("s0", Vec3{5, 0, 2}), &fork->gameObject()}, {a, b}, 2);
    Path::Init();
    ASSERT_EQ(s->nextShortestIdx, 0);
    FakeCreep* c = Creep(s, 1, Vec3{11, 0, 2});
    // The branch exits: each one alone may be taken, the shared entry may not.
    EXPECT_TRUE(fork->CheckForNode(Id(fork, 4, 0)));
    EXPECT_FALSE(fork->CheckForNode(Id(fork, 0, 2)));
    ASSERT_TRUE(PlaceTower(fork, Id(fork, 4, 0)));
    eng.Frame();
    EXPECT_TRUE(s->GetWpSec(1)->wpListList[0].empty());
    EXPECT_TRUE(a->IsEntryBlocked(s));
    EXPECT_FALSE(s->IsBlocked());
    EXPECT_EQ(s->nextShortestIdx, 1);
    EXPECT_GE(c->forced, 1);
    EXPECT_EQ(s->GetNextShortestPath(), b);
    // B's exit now carries the last way on.
    EXPECT_FALSE(fork->CheckForNode(Id(fork, 4, 4)));
    fork->RemoveTower(Id(fork, 4, 0));
    eng.Frame();
    EXPECT_FALSE(a->IsEntryBlocked(s));
    EXPECT_EQ(s->nextShortestIdx, 0);
    EXPECT_EQ(s->GetNextShortestPath(), a);
}

TEST_F(MapTest, ClosingEveryBranchBlocksTheForkSection) {
    BuildPlatform* fork = Platform("Fork", Vec3{12, 0, 2}, 5, 5);
    Path* a = MakePath("A", {Marker("a0", Vec3{16, 0, 0}), Marker("a1", Vec3{18, 0, 0})});
    Path* b = MakePath("B", {Marker("b0", Vec3{16, 0, 4}), Marker("b1", Vec3{18, 0, 4})});
    Path* s = MakePath("S", {Marker("s0", Vec3{5, 0, 2}), &fork->gameObject()}, {a, b}, 2);
    Path::Init();
    FakeCreep* on = Creep(s, 1, Vec3{11, 0, 2});
    FakeCreep* before = Creep(s, 0, Vec3{6, 0, 2});
    ASSERT_TRUE(PlaceTower(fork, Id(fork, 4, 0)));
    ASSERT_TRUE(PlaceTower(fork, Id(fork, 4, 4)));
    eng.Frame();
    EXPECT_TRUE(s->IsSecBlocked(1));
    EXPECT_TRUE(a->IsEntryBlocked(s));
    EXPECT_TRUE(b->IsEntryBlocked(s));
    EXPECT_EQ(s->nextShortestIdx, -1);
    EXPECT_GE(on->reversed, 1);
    EXPECT_GE(before->reversed, 1);
}

TEST_F(Straight, CreepStartsFromTheNodeOfTheTargetNearestToIt) {
    Build(false);
    const ZORV::WPSection* sec = road->GetWpSec(1);
    struct Case {
        const char* name;
        Vec3 at, target, last;
        int node;
    };
    const Case cases[] = {
        {"NearerToTheCurrentTarget", {11.8f, 0, 1}, {12, 0, 1}, {10, 0, 1}, Node(2, 1)},
        {"NearerToThePreviousTarget", {10.2f, 0, 1}, {12, 0, 1}, {10, 0, 1}, Node(0, 1)},
        {"TieTakesTheCurrentTarget", {11, 0, 1}, {12, 0, 1}, {10, 0, 1}, Node(2, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCreep* creep = Creep(road, 1, c.at);
        creep->target = c.target;
        creep->lastTarget = c.last;
        EXPECT_EQ(sec->GetUnitNearestNodeID(*creep), c.node);
        // Its route to the exit starts there and ends at the exit cell.
        std::vector<Vec3> r = sec->GetPathForUnit(*creep, true, -1);
        ASSERT_FALSE(r.empty());
        ExpectNear(r.front(), platform->GetNode(c.node)->pos);
        ExpectNear(r.back(), platform->GetNode(Node(4, 1))->pos);
        EXPECT_TRUE(sec->HasExitPath(*creep, -1));
    }
}
