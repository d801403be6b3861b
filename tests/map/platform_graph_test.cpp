// Build platforms: formatting into cells, node placement, walkability, neighbours and node lookups.
#include <algorithm>
#include <limits>

#include "map_fixture.h"
#include "support/warnings.h"

using namespace map_test;
using ZORV::AStar;
using ZORV::BuildPlatform;
using ZORV::NodeTD;

namespace {

// The scales are world sizes and grid is the side of one cell. The expected columns and rows come
// from scale divided by grid, rounded, with at least one cell on each axis.
struct FormatCase {
    const char* name;
    float scaleX, scaleY, grid;
    int cols, rows;
};

// The rows follow that rule: 2.4 gives 2 and 3.6 gives 4. A scale of 0.3 would round to 0 and is
// raised to 1. Halves go to the even number, so 2.5 gives 2 and 3.5 gives 4, where rounding halves
// up would give 3 and 4.
const FormatCase kFormatCases[] = {
    {"RoundsEachAxis", 2.4f, 3.6f, 1, 2, 4},
    {"AtLeastOneCell", 0.3f, 0.3f, 1, 1, 1},
    {"HalvesRoundToEven", 2.5f, 3.5f, 1, 2, 4},
    // 0.3 / 0.1 lands a hair below 3; the graph must still have three columns.
    {"DecimalGridKeepsEveryCell", 0.3f, 0.2f, 0.1f, 3, 2},
    {"DecimalGridLarger", 0.7f, 0.9f, 0.1f, 7, 9},
};

class PlatformFormat : public MapTest, public ::testing::WithParamInterface<FormatCase> {};

} // namespace

TEST_P(PlatformFormat, MakesWholeCellsAndOneNodePerCell) {
    const FormatCase& c = GetParam();
    engine::GameObject* o = world().CreateObject("P");
    o->transform().SetRotation(engine::Quat::Euler(0, 30, 0));
    o->transform().SetLocalScale(Vec3{c.scaleX, c.scaleY, 1});
    auto* p = o->AddComponent<BuildPlatform>();
    // The layer is checked before Format runs, so adding the component must already have set it.
    EXPECT_EQ(o->layer(), ZORV::ZORV::GetLayerPlatform());
    p->Format(c.grid, true);
    EXPECT_TRUE(p->formatted);
    EXPECT_EQ(int(p->size.x), c.cols);
    EXPECT_EQ(int(p->size.y), c.rows);
    // The scale is written back as whole cells, so 2.4 by 3.6 becomes 2 by 4, and the rectangle
    // matches its nodes exactly.
    EXPECT_NEAR(o->transform().localScale().x, c.cols * c.grid, 1e-5);
    EXPECT_NEAR(o->transform().localScale().y, c.rows * c.grid, 1e-5);
    EXPECT_EQ(int(p->GetNodeGraph().size()), c.cols * c.rows);
    // Only the yaw is kept, the rectangle lies flat.
    Vec3 e = o->transform().rotation().EulerAngles();
    EXPECT_NEAR(e.x, 90, 1e-3);
    EXPECT_NEAR(e.y, 30, 1e-3);
    EXPECT_NEAR(p->textureOffset.x, 0.5f, 1e-6);
    // The texture scale is compared with the size before rounding: 2.4 in the first case, where
    // the platform has 2 columns.
    EXPECT_NEAR(p->textureScale.x, c.scaleX / c.grid, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlatformFormat, ::testing::ValuesIn(kFormatCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MapTest, FormatRefusesGridSizeAtOrBelowZeroAndRunsOnce) {
    engine::GameObject* o = world().CreateObject("P");
    o->transform().SetLocalScale(Vec3{3, 3, 1});
    auto* p = o->AddComponent<BuildPlatform>();
    // A refused call must leave the platform unformatted, so that the later call with a usable
    // grid size still works.
    p->Format(0, false);
    p->Format(-1, false);
    EXPECT_FALSE(p->formatted);
    EXPECT_TRUE(p->GetNodeGraph().empty());
    p->Format(1, false);
    ASSERT_EQ(p->GetNodeGraph().size(), 9u);
    // At the new scale a second formatting would give 25 nodes. Staying at 9 shows that the second
    // call changes nothing.
    o->transform().SetLocalScale(Vec3{5, 5, 1});
    p->Format(1, false);
    EXPECT_EQ(p->GetNodeGraph().size(), 9u);
    EXPECT_EQ(p->size.x, 3);
}

// A platform far larger than any map is cut to a bounded grid, told by name, instead of hanging.
TEST_F(MapTest, AnOversizedPlatformIsCutToTheGridBoundWithAWarning) {
    // The last three values do not fit an int, since 2147483647 becomes 2147483648 as a float.
    // Converting such a float to int is undefined in C++, so the bound has to be applied while the
    // count is still a float.
    const float huge[] = {1000.0f, 1e9f, 2147483647.0f, std::numeric_limits<float>::infinity()};
    for (float scale : huge) {
        SCOPED_TRACE(scale);
        // A new collector for each scale means that every oversized platform has to give its own
        // warning, not just the first.
        zorv_test::Warnings w;
        engine::GameObject* o = world().CreateObject("Huge");
        o->transform().SetLocalScale(Vec3{scale, 2, 1});
        auto* p = o->AddComponent<BuildPlatform>();
        p->Format(1, false);
        EXPECT_EQ(int(p->size.x), AStar::kMaxPlatformCells);
        // The bound works on each axis separately: x is cut to 256 while y keeps its 2 cells,
        // which makes 512 nodes.
        EXPECT_EQ(p->GetNodeGraph().size(), size_t(AStar::kMaxPlatformCells) * 2);
        EXPECT_TRUE(w.Has("BuildPlatform \"Huge\"", "cut to 256"));
        // Asked directly, the graph maker keeps the same bound.
        o->transform().SetLocalScale(Vec3{scale, scale, 1});
        // With both axes oversized the graph reaches its largest size, 256 * 256 = 65536 nodes.
        EXPECT_EQ(AStar::GenerateNode(*p, 1, 0).size(),
                  size_t(AStar::kMaxPlatformCells) * size_t(AStar::kMaxPlatformCells));
        world().Destroy(o);
    }
}

TEST_F(MapTest, CellCentresSitAroundThePlatformCentre) {
    BuildPlatform* two = Platform("two", Vec3{10, 2, 0}, 2, 3);
    const auto& g = two->GetNodeGraph();
    ASSERT_EQ(g.size(), 6u);
    // Two cells along x: at -0.5 and +0.5; three along z: -1, 0, +1; all at the platform's height.
    EXPECT_NEAR(g[0].pos.x, 9.5f, 1e-5);
    EXPECT_NEAR(g[1].pos.x, 10.5f, 1e-5);
    EXPECT_NEAR(g[0].pos.z, -1, 1e-5);
    EXPECT_NEAR(g[2].pos.z, 0, 1e-5);
    EXPECT_NEAR(g[4].pos.z, 1, 1e-5);
    for (const NodeTD& n : g) {
        EXPECT_FLOAT_EQ(n.pos.y, 2);
    }
    struct Snap {
        Vec3 hit, cell;
    };
    // With two columns the cell edges lie at x = 9, 10 and 11, so 10.2 belongs to the centre 10.5.
    // With three rows the edges lie at half units, so z = 1.4 falls between 0.5 and 1.5 and snaps
    // to 1. Snapping has to treat even and odd counts differently.
    const Snap snaps[] = {{{10.2f, 2, 0.3f}, {10.5f, 2, 0}},
                          {{9.1f, 2, -0.8f}, {9.5f, 2, -1}},
                          {{10.9f, 2, 1.4f}, {10.5f, 2, 1}}};
    for (const Snap& s : snaps) {
        Vec3 t = two->GetTilePos(s.hit, 1);
        EXPECT_NEAR(t.x, s.cell.x, 1e-5);
        EXPECT_NEAR(t.z, s.cell.z, 1e-5);
    }
}

TEST_F(MapTest, TurnedPlatformSnapsEveryPointBackToItsCell) {
    BuildPlatform* p = Platform("turned", Vec3{3, 0, -18}, 4, 3, 0.5f, 90);
    for (const NodeTD& n : p->GetNodeGraph()) {
        // Cells are 0.5 wide, so a point within 0.25 of a centre on both axes stays in its cell.
        // The shifts of 0.2 and 0.15 keep inside that, and they differ so that swapped axes are
        // more likely to show.
        const Vec3 near = n.pos + Vec3{0.2f, 0, -0.15f};
        const Vec3 t = p->GetTilePos(near, 0.5f);
        EXPECT_NEAR(t.x, n.pos.x, 1e-4) << n.ID;
        EXPECT_NEAR(t.z, n.pos.z, 1e-4) << n.ID;
    }
    // Turned by 90 degrees, the columns (local x) run along world -z.
    const auto& g = p->GetNodeGraph();
    EXPECT_NEAR(g[1].pos.x, g[0].pos.x, 1e-5);
    EXPECT_NEAR(g[0].pos.z - g[1].pos.z, 0.5f, 1e-5);
}

namespace {

struct LayerCase {
    const char* name;
    int layer;
    bool walkable, blockedForTower;
};

// The layers fall into three groups: some close the cell to walking, layer 25 leaves it walkable
// but bars towers, and layers 28 and 31 change neither. A collider on the default layer closes the
// cell as well.
const LayerCase kLayerCases[] = {
    {"Obstacle", 26, false, false},    {"PathGeometry", 30, false, false}, {"Creep", 27, false, false},
    {"DefaultLayer", 0, false, false}, {"NoBuild", 25, true, true},        {"Tower", 28, true, false},
    {"Terrain", 31, true, false},
};

class NodeWalkability : public MapTest, public ::testing::WithParamInterface<LayerCase> {};

} // namespace

TEST_P(NodeWalkability, FollowsTheLayerOfTheColliderOverTheCell) {
    const LayerCase& c = GetParam();
    // The collider is placed before the platform, so it is there when the cells are formed. It
    // covers the centre cell, id 4 of the 3 x 3 grid.
    Blocker(Vec3{1, 0, 1}, c.layer);
    BuildPlatform* p = Platform("P", Vec3{1, 0, 1}, 3, 3);
    const NodeTD& centre = p->GetNodeGraph()[4];
    EXPECT_EQ(centre.IsWalkable(), c.walkable);
    EXPECT_EQ(centre.blockedForTower, c.blockedForTower);
    // IsBlockedForTower joins both causes. The blockedForTower field alone stays false on an
    // unwalkable cell, so reading the field is not enough to decide whether a tower may stand
    // there.
    EXPECT_EQ(centre.IsBlockedForTower(), !c.walkable || c.blockedForTower);
    EXPECT_EQ(centre.HasNeighbourArrays(), c.walkable);
    // Cells away from the collider are untouched.
    EXPECT_TRUE(p->GetNodeGraph()[0].IsWalkable());
    EXPECT_FALSE(p->GetNodeGraph()[0].blockedForTower);
}

INSTANTIATE_TEST_SUITE_P(Layers, NodeWalkability, ::testing::ValuesIn(kLayerCases),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

struct NeighbourCase {
    const char* name;
    int cols, rows;
    bool diagonal;
    int c, r;
    std::vector<int> ids;
};

// Ids are row * columns + column. In a 3 x 3 grid the cell at column 2, row 0 has id 2, and id 3
// comes next in number but lies at the far side of the next row. Plain id arithmetic would join
// the two, which the wrap cases rule out. In narrow grids the same arithmetic could list a cell
// twice or list the cell itself.
const NeighbourCase kNeighbourCases[] = {
    {"InteriorEight", 3, 3, true, 1, 1, {0, 1, 2, 3, 5, 6, 7, 8}},
    {"InteriorFourWithoutDiagonals", 3, 3, false, 1, 1, {1, 3, 5, 7}},
    {"CornerThree", 3, 3, true, 0, 0, {1, 3, 4}},
    {"CornerTwoWithoutDiagonals", 3, 3, false, 2, 2, {5, 7}},
    {"EdgeFive", 3, 3, true, 1, 0, {0, 2, 3, 4, 5}},
    {"RowEndDoesNotWrapToNextRow", 3, 3, true, 2, 0, {1, 4, 5}},
    {"RowStartDoesNotWrapToPreviousRow", 3, 3, true, 0, 1, {0, 1, 4, 6, 7}},
    {"TwoColumnsEachNeighbourOnce", 2, 3, true, 0, 1, {0, 1, 3, 4, 5}},
    {"OneColumnNeverItself", 1, 3, true, 0, 1, {0, 2}},
    {"WideRowEndWithoutDiagonals", 4, 2, false, 3, 0, {2, 7}},
};

class NeighbourRule : public MapTest, public ::testing::WithParamInterface<NeighbourCase> {};

} // namespace

TEST_P(NeighbourRule, KeepsTheSurroundingCellsInIdOrder) {
    const NeighbourCase& c = GetParam();
    // The settings object comes before the platform, because the diagonal flag must be set by the
    // time the neighbour lists are built.
    world().CreateObject("settings")->AddComponent<AStar>()->diagonalNeighbour = c.diagonal;
    BuildPlatform* p = Platform("P", Vec3{}, c.cols, c.rows);
    const NodeTD& n = p->GetNodeGraph()[size_t(Id(p, c.c, c.r))];
    // The neighbour array is read up to neighbourCount, which tells how many of its entries are in
    // use.
    std::vector<int> got(n.neighbourNode.begin(), n.neighbourNode.begin() + n.neighbourCount);
    EXPECT_EQ(got, c.ids);
    for (int k = 0; k < n.neighbourCount; ++k) {
        const NodeTD& m = p->GetNodeGraph()[size_t(n.neighbourNode[k])];
        // The cost is the flat distance between centres: 1 for a straight step in a grid of size 1
        // and about 1.414 for a diagonal one.
        EXPECT_FLOAT_EQ(n.neighbourCost[k], AStar::GetHorizontalDistance(n.pos, m.pos));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, NeighbourRule, ::testing::ValuesIn(kNeighbourCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MapTest, UnwalkableCellHasNoNeighboursButStaysANeighbour) {
    Blocker(Vec3{1, 0, 1}, ZORV::ZORV::GetLayerObstacle());
    BuildPlatform* p = Platform("P", Vec3{1, 0, 1}, 3, 3);
    const auto& g = p->GetNodeGraph();
    EXPECT_EQ(g[4].neighbourCount, 0);
    EXPECT_EQ(g[0].neighbourCount, 3);
    // Corner 0 has neighbours 1, 3 and 4, and the third is the unwalkable centre. Whoever follows
    // neighbour lists must therefore test walkability on the cell reached.
    EXPECT_EQ(g[0].neighbourNode[2], 4);
}

namespace {

// Mode 0 looks at all nodes, 1 at walkable ones and 2 at those not walkable. Other values find
// nothing. For x = 1.1 in mode 1 the nearest node, 1, is skipped, and node 2 at distance 0.9 beats
// node 0 at 1.1. On equal distance the lower id wins.
struct NearestCase {
    const char* name;
    Vec3 point;
    int mode;
    int expected; // -1: none
};

// Nodes at x = 0, 1, 2 with node 1 not walkable.
const NearestCase kNearestCases[] = {
    {"AnyTieGoesToLowerId", {0.5f, 0, 0}, 0, 0},
    {"WalkableSkipsBlockedCell", {1.1f, 0, 0}, 1, 2},
    {"NotWalkableOnly", {0, 0, 0}, 2, 1},
    {"AnyNearest", {1.2f, 0, 0.1f}, 0, 1},
    {"AnyTieBetweenLaterNodes", {1.5f, 0, 0}, 0, 1},
    {"WalkableTie", {1, 0, 0}, 1, 0},
    {"ThreeDimensionalDistance", {2, 5, 0}, 0, 2},
    {"UnknownModeFindsNothing", {0, 0, 0}, 3, -1},
    {"NegativeModeFindsNothing", {0, 0, 0}, -1, -1},
};

class NearestNode : public MapTest, public ::testing::WithParamInterface<NearestCase> {};

} // namespace

TEST_P(NearestNode, PicksByModeAndFirstIdOnATie) {
    const NearestCase& c = GetParam();
    Blocker(Vec3{1, 0, 0}, ZORV::ZORV::GetLayerObstacle());
    BuildPlatform* p = Platform("P", Vec3{1, 0, 0}, 3, 1);
    ASSERT_FALSE(p->GetNodeGraph()[1].IsWalkable());
    NodeTD* n = p->GetNearestNode(c.point, c.mode);
    // A null result is turned into -1, so finding no node can stand in the same column as the ids.
    EXPECT_EQ(n ? n->ID : -1, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, NearestNode, ::testing::ValuesIn(kNearestCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MapTest, NearestNotWalkableIsNoneWhenEveryCellIsWalkable) {
    BuildPlatform* p = Platform("P", Vec3{}, 2, 2);
    // Mode 2 gives null on an open platform, so callers have to check the result even when the
    // platform has nodes.
    EXPECT_EQ(p->GetNearestNode(Vec3{}, 2), nullptr);
    EXPECT_NE(p->GetNearestNode(Vec3{}, 1), nullptr);
}

TEST_F(MapTest, OccupiedNodeRefusesASecondTowerAndKeepsTheFirst) {
    BuildPlatform* p = Platform("P", Vec3{}, 3, 3);
    engine::GameObject* a = Tower(Vec3{});
    engine::GameObject* b = Tower(Vec3{});
    EXPECT_TRUE(p->BuildTower(4, a->ref()));
    // The refusal must leave the node as it was, which the next check proves by finding the first
    // tower still there.
    EXPECT_FALSE(p->BuildTower(4, b->ref()));
    EXPECT_EQ(p->GetNode(4)->GetTower().get(), a);
    // Nine cells have ids 0 to 8, so 99 names no node, and the call answers false instead of
    // reading past the graph.
    EXPECT_FALSE(p->BuildTower(99, b->ref()));
    // Removing the first tower frees the node for the second.
    p->RemoveTower(4);
    EXPECT_FALSE(p->GetNode(4)->IsOccupied());
    EXPECT_TRUE(p->BuildTower(4, b->ref()));
    EXPECT_EQ(p->GetNode(4)->GetTower().get(), b);
}

TEST_F(MapTest, MineOccupiesWithoutBlockingTheWalk) {
    BuildPlatform* p = Platform("P", Vec3{}, 3, 1);
    NodeTD* n = p->GetNode(1);
    // The second argument marks the tower as a mine. Such a node is taken for building while
    // creeps may still walk over it.
    ASSERT_TRUE(n->SetTower(Tower(n->pos)->ref(), true));
    EXPECT_TRUE(n->IsOccupied());
    EXPECT_FALSE(n->IsBlocked());
    // An occupied node refuses another tower, so the mine has to go before the ordinary tower can
    // be set for comparison.
    n->ClearTower();
    ASSERT_TRUE(n->SetTower(Tower(n->pos)->ref(), false));
    EXPECT_TRUE(n->IsBlocked());
}

TEST_F(MapTest, SingleNodePlatformHasOneWalkableNodeAtItsPosition) {
    engine::GameObject* o = world().CreateObject("platform");
    o->transform().SetPosition(Vec3{4, 0, 2});
    auto* p = o->AddComponent<BuildPlatform>();
    // This way of setting up needs neither a scale nor a grid size. The one node takes the
    // platform's position, and a far point such as (9, 0, 9) still finds it.
    p->SingleNodePlatform();
    ASSERT_EQ(p->GetNodeGraph().size(), 1u);
    EXPECT_EQ(p->GetNode(0)->pos, (Vec3{4, 0, 2}));
    EXPECT_TRUE(p->GetNode(0)->IsWalkable());
    EXPECT_EQ(p->GetNearestNode(Vec3{9, 0, 9}, 1), p->GetNode(0));
}

// Both answers come from the object's name alone. A trailing underscore makes is_top_level() false
// here, while for a Path it makes it true.
TEST_F(MapTest, PlatformNameRules) {
    struct Case {
        const char* name;
        bool occupied, top;
    };
    const Case cases[] = {{"Platform", false, true}, {"Platform_", false, false}, {"PlatformB", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* p = world().CreateObject(c.name)->AddComponent<BuildPlatform>();
        EXPECT_EQ(p->is_occuped(), c.occupied);
        EXPECT_EQ(p->is_top_level(), c.top);
    }
}

TEST_F(MapTest, UnformattedPlatformAsksForFormattingWhenItStarts) {
    int asked = 0;
    // The handler is static and stands in for the code that normally formats platforms. It
    // captures a local counter by reference, so it must be removed before the test returns.
    BuildPlatform::formatRequest = [&asked](BuildPlatform& p) {
        ++asked;
        p.Format(1, false);
    };
    engine::GameObject* o = world().CreateObject("Late");
    o->transform().SetLocalScale(Vec3{2, 2, 1});
    auto* late = o->AddComponent<BuildPlatform>();
    // This platform is already formatted when the frame starts it, so it must not ask. The count
    // of 1 therefore belongs to the late one, whose 2 x 2 scale gives 4 nodes.
    BuildPlatform* early = Platform("Early", Vec3{5, 0, 0}, 3, 3);
    eng.Frame();
    BuildPlatform::formatRequest = nullptr;
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(late->formatted);
    EXPECT_EQ(late->GetNodeGraph().size(), 4u);
    EXPECT_EQ(early->GetNodeGraph().size(), 9u);
}
