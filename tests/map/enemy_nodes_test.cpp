// Where the computer opponent may put a building: interior cells with free space around them, away from
// no-build cells, obstacles and cells whose tower would cut the creeps off.
#include <set>
#include <utility>

#include "map_fixture.h"

using namespace map_test;
using ZORV::BuildPlatform;

namespace {

using Cells = std::vector<std::pair<int, int>>; // (column, row)

struct NodeCase {
    const char* name;
    bool attack;
    int cols, rows;
    Cells towers;
    Cells obstacles;
    Cells noBuild;
    std::set<int> expected; // node IDs that qualify; empty: the answer is always -1
    bool diagonal = true;
};

const NodeCase kNodeCases[] = {
    {"DefenceTakesTheOnlyInteriorCell", false, 3, 3, {}, {}, {}, {4}},
    {"DefenceTwoRowsHaveNoInteriorCell", false, 5, 2, {}, {}, {}, {}},
    {"DefenceWithoutDiagonalsNoCellHasEightNeighbours", false, 3, 3, {}, {}, {}, {}, false},
    {"DefenceCellOfATowerNeverQualifies", false, 3, 3, {{1, 1}}, {}, {}, {}},
    // A tower at (0, 1) reaches columns 1-3 within three steps; column 4 is four steps away.
    {"DefenceKeepsThreeStepsFromTowers", false, 8, 3, {{0, 1}}, {}, {}, {12, 13, 14}},
    {"DefenceKeepsThreeStepsOnEveryRow",
     false,
     9,
     5,
     {{0, 2}},
     {},
     {},
     {13, 14, 15, 16, 22, 23, 24, 25, 31, 32, 33, 34}},
    {"DefenceSkipsNoBuildCells", false, 5, 3, {}, {}, {{2, 1}}, {6, 8}},
    // The obstacle's own cell has no neighbour arrays: its neighbour (1, 1) is out, (2, 1) two steps
    // away is fine.
    {"DefenceSkipsCellsBesideAnObstacle", false, 5, 3, {}, {{0, 1}}, {}, {7, 8}},
    {"AttackNeedsAWholeInteriorBlock", true, 3, 3, {}, {}, {}, {}},
    {"AttackTakesTheCentreOfFiveByFive", true, 5, 5, {}, {}, {}, {12}},
    // Columns 2-4 of row 2 lie within four steps of the tower at (0, 2).
    {"AttackKeepsFourStepsFromTowers", true, 9, 5, {{0, 2}}, {}, {}, {23, 24}},
    {"AttackFindsNoRoomWhenEveryBlockIsNearATower", true, 7, 7, {{0, 0}}, {}, {}, {}},
    {"AttackSkipsABlockHoldingAnObstacle", true, 5, 5, {}, {{1, 1}}, {}, {}},
    {"AttackAllowsAnObstacleJustOutsideTheBlock", true, 5, 5, {}, {{0, 0}}, {}, {12}},
    {"AttackSkipsNoBuildCells", true, 5, 5, {}, {}, {{2, 2}}, {}},
};

class EnemyNodeChoice : public MapTest, public ::testing::WithParamInterface<NodeCase> {
protected:
    // Cell (c, r) at (c, 0, r).
    BuildPlatform* Make(const NodeCase& c) {
        world().CreateObject("settings")->AddComponent<ZORV::AStar>()->diagonalNeighbour = c.diagonal;
        for (auto [col, row] : c.obstacles) {
            Blocker(Vec3{float(col), 0, float(row)}, ZORV::ZORV::GetLayerObstacle());
        }
        for (auto [col, row] : c.noBuild) {
            Blocker(Vec3{float(col), 0, float(row)}, ZORV::ZORV::GetLayerNoBuild());
        }
        BuildPlatform* p =
            Platform("P", Vec3{float(c.cols - 1) / 2, 0, float(c.rows - 1) / 2}, c.cols, c.rows);
        for (auto [col, row] : c.towers) {
            EXPECT_TRUE(PlaceTower(p, Id(p, col, row)));
        }
        return p;
    }

    // Every answer over many seeded picks.
    std::set<int> Answers(BuildPlatform* p, bool attack) {
        std::set<int> got;
        for (uint64_t seed = 1; seed <= 300; ++seed) {
            eng.random().Seed(seed);
            got.insert(attack ? p->get_node_for_build_attack() : p->get_node_for_build_defence());
        }
        return got;
    }
};

} // namespace

TEST_P(EnemyNodeChoice, PicksEveryQualifyingNodeAndNothingElse) {
    const NodeCase& c = GetParam();
    BuildPlatform* p = Make(c);
    ASSERT_NEAR(p->GetNode(Id(p, c.cols - 1, c.rows - 1))->pos.x, float(c.cols - 1), 1e-4f);
    ASSERT_NEAR(p->GetNode(Id(p, c.cols - 1, c.rows - 1))->pos.z, float(c.rows - 1), 1e-4f);
    const std::set<int> want = c.expected.empty() ? std::set<int>{-1} : c.expected;
    EXPECT_EQ(Answers(p, c.attack), want);
}

INSTANTIATE_TEST_SUITE_P(Grids, EnemyNodeChoice, ::testing::ValuesIn(kNodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A path that enters the platform at (2, 1): a tower on that cell would close the route.
TEST_F(MapTest, EnemyNodeChoiceSkipsACellThatWouldCutTheRoute) {
    BuildPlatform* p = Platform("P", Vec3{2, 0, 1}, 5, 3);
    MakePath("Road", {Marker("in", Vec3{2, 0, 1}), &p->gameObject(), Marker("out", Vec3{12, 0, 1})});
    ZORV::Path::Init();
    ASSERT_TRUE(p->walkable);
    ASSERT_FALSE(p->CheckForNode(Id(p, 2, 1)));
    std::set<int> got;
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        eng.random().Seed(seed);
        got.insert(p->get_node_for_build_defence());
    }
    EXPECT_EQ(got, (std::set<int>{Id(p, 1, 1), Id(p, 3, 1)}));
}
