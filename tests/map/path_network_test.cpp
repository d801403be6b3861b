// Paths: sections, links and routes, branch choice, shortest continuations and distances to the end.
#include <cmath>
#include <map>

#include "core/game_control.h"
#include "map_fixture.h"

using namespace map_test;
using ZORV::BuildPlatform;
using ZORV::Path;

namespace {

// Start path S ends on a 5 x 5 platform (cells at x 10..14, z 0..4) and branches to A (top row) and B
// (bottom row); both end a few units on.
class Branching : public MapTest {
protected:
    // The fork is the last waypoint of S, and the order {a, b} fixes the branch indexes: 0 leads
    // to A and 1 to B. Both branches start at x = 16, two units past the platform's last column at
    // x = 14. With equal lengths the two continuations are mirror images and tie. Level 2 makes
    // the choice by parity fall on A.
    void Build(float aLength = 4, float bLength = 4) {
        platform = Platform("Fork", Vec3{12, 0, 2}, 5, 5);
        m0 = Marker("S0", Vec3{5, 0, 2});
        a0 = Marker("A0", Vec3{16, 0, 0});
        a1 = Marker("A1", Vec3{16 + aLength, 0, 0});
        b0 = Marker("B0", Vec3{16, 0, 4});
        b1 = Marker("B1", Vec3{16 + bLength, 0, 4});
        a = MakePath("A", {a0, a1});
        b = MakePath("B", {b0, b1});
        s = MakePath("S", {m0, &platform->gameObject()}, {a, b}, 2);
    }
    BuildPlatform* platform = nullptr;
    engine::GameObject *m0 = nullptr, *a0 = nullptr, *a1 = nullptr, *b0 = nullptr, *b1 = nullptr;
    Path *s = nullptr, *a = nullptr, *b = nullptr;
};

} // namespace

TEST_F(MapTest, SectionKindsFollowThePlaceOfThePlatform) {
    BuildPlatform* first = Platform("First", Vec3{0, 0, 0}, 3, 3);
    BuildPlatform* middle = Platform("Middle", Vec3{10, 0, 0}, 3, 3);
    BuildPlatform* last = Platform("Last", Vec3{20, 0, 0}, 3, 3);
    engine::GameObject* m1 = Marker("m1", Vec3{5, 0, 0});
    engine::GameObject* m2 = Marker("m2", Vec3{15, 0, 0});
    Path* p = MakePath("Road", {&first->gameObject(), m1, &middle->gameObject(), m2, &last->gameObject()});
    // The offset is set far too large for the grid, so that Init has to cut it. With a grid size
    // of 0.5 the limit is 0.45 * 0.5 = 0.225.
    p->dynamicOffset = 3;
    Path::Init(0.5f);
    ASSERT_EQ(p->GetWPCount(), 5);
    // On this road the platforms at both ends serve as plain points, and the one between two
    // markers becomes a section that creeps are routed across.
    EXPECT_FALSE(p->GetWpSec(0)->isPlatform);
    EXPECT_FALSE(p->GetWpSec(4)->isPlatform);
    EXPECT_TRUE(p->GetWpSec(2)->isPlatform);
    EXPECT_FALSE(p->GetWpSec(2)->branch);
    EXPECT_TRUE(middle->walkable);
    EXPECT_FALSE(first->walkable);
    EXPECT_FALSE(last->walkable);
    ASSERT_EQ(middle->pathList.size(), 1u);
    EXPECT_EQ(middle->pathList[0].get(), p);
    // Creeps walk to the centre of a plain platform waypoint.
    EXPECT_EQ(p->GetWP(0, false), std::vector<Vec3>{first->GetPos()});
    EXPECT_FLOAT_EQ(p->dynamicOffset, 0.45f * 0.5f);
    // The middle route runs from the cell nearest the previous marker to the one nearest the next.
    EXPECT_EQ(p->GetWpSec(2)->GetEntryPoint(), middle->GetNode(3)->pos);
    // Ids run row by row, so in a 3 x 3 grid nodes 3 and 5 are the first and last cells of the
    // middle row, level with the markers at z = 0.
    EXPECT_EQ(p->GetWpSec(2)->GetExitPoint(0), middle->GetNode(5)->pos);
    EXPECT_EQ(p->GetWP(2, false).size(), 3u);
    // With true as the second argument the list shrinks to the entry and exit cells. With false it
    // holds the cell between them as well.
    EXPECT_EQ(p->GetWP(2, true), (std::vector<Vec3>{middle->GetNode(3)->pos, middle->GetNode(5)->pos}));
    EXPECT_EQ(p->GetSpawnPoint(), first->GetPos());
}

TEST_F(MapTest, PathLengthCountsGapsAndPlatformRoutes) {
    // Centred at x = 12 with five columns, the platform has cells at x = 10 to 14. Its middle row
    // lies at z = 1, in line with both markers, so the route across is straight and 4 long.
    BuildPlatform* plat = Platform("P", Vec3{12, 0, 1}, 5, 3);
    Path* p =
        MakePath("Road", {Marker("m0", Vec3{5, 0, 1}), &plat->gameObject(), Marker("m2", Vec3{19, 0, 1})});
    Path::Init();
    // 5 to the platform, 4 across it, 5 to the end; flying units count only the gaps between sections.
    EXPECT_FLOAT_EQ(p->GetDistance(false), 14);
    EXPECT_FLOAT_EQ(p->GetDistance(false, -1, true), 10);
    EXPECT_FLOAT_EQ(p->GetDistanceToEnd(false), 14);
    std::vector<Vec3> all = p->GetAllWaypointList();
    ASSERT_EQ(all.size(), 8u);
    EXPECT_EQ(all.front(), (Vec3{5, 0, 1}));
    EXPECT_EQ(all[1], (Vec3{10, 0, 1}));
    EXPECT_EQ(all.back(), (Vec3{19, 0, 1}));
    EXPECT_FLOAT_EQ(Length(all), 14);
}

// For a path the trailing underscore makes is_top_level() true. BuildPlatform answers the other
// way round for a name with that ending.
TEST_F(MapTest, NameEndingInUnderscoreMarksTheEnemyMapPath) {
    Path* enemy = MakePath("Road_", {Marker("m", Vec3{})});
    Path* own = MakePath("Road", {Marker("m", Vec3{})});
    EXPECT_TRUE(enemy->is_top_level());
    EXPECT_FALSE(own->is_top_level());
}

TEST_F(Branching, LinksRoutesAndBranchSections) {
    Build();
    Path::Init();
    ASSERT_EQ(Path::GetCompletePathList().size(), 2u);
    EXPECT_EQ(Path::GetCompletePathList()[0][1].get(), a);
    EXPECT_EQ(Path::GetCompletePathList()[1][1].get(), b);
    // The list has one entry per complete route, not per distinct path, so S appears twice because
    // two routes begin with it.
    EXPECT_EQ(Path::GetAllStartingPath(), (std::vector<Path*>{s, s}));
    EXPECT_TRUE(s->IsStart());
    EXPECT_FALSE(s->IsEnd());
    EXPECT_TRUE(a->IsEnd());
    ASSERT_EQ(a->prevPath.size(), 1u);
    EXPECT_EQ(a->prevPath[0].get(), s);
    EXPECT_TRUE(s->HasBranchingPlatformEnd());
    const ZORV::WPSection* fork = s->GetWpSec(1);
    // A branch section keeps one exit per next path, in the order of nextPath. On this 5 x 5 grid
    // the exits are ids 4 and 24, the two corners of the last column, nearest to A0 and B0.
    EXPECT_EQ(fork->exitNodeIDList, (std::vector<int>{Id(platform, 4, 0), Id(platform, 4, 4)}));
    ExpectNear(s->_GetLastWP(0), Vec3{14, 0, 0});
    ExpectNear(s->_GetLastWP(1), Vec3{14, 0, 4});
    // A forked section stores its routes in wpListList, one per branch, and leaves the single
    // wpList empty. Code that reads wpList directly finds no points here.
    EXPECT_TRUE(fork->wpList.empty());
    ASSERT_EQ(s->cachedDistList.size(), 2u);
    // The 5 is the gap from the marker at x = 5 to the entry cell at x = 10. The rest is the route
    // inside the platform for that branch.
    EXPECT_FLOAT_EQ(s->cachedDistList[0], 5 + Length(fork->wpListList[0]));
    EXPECT_FLOAT_EQ(s->cachedDistList[1], 5 + Length(fork->wpListList[1]));
}

TEST_F(Branching, EqualRoutesGoToTheFirstRouteAndDistanceFollowsIt) {
    Build();
    Path::Init();
    EXPECT_EQ(s->nextShortestIdx, 0);
    EXPECT_EQ(Path::GetNextShortestPath(s, false), a);
    // S's length towards A, the gap from the fork's exit to A, and A itself.
    const float want = s->cachedDistList[0] + 2 + 4;
    EXPECT_FLOAT_EQ(s->GetDistanceToEnd(false), want);
    EXPECT_FLOAT_EQ(s->GetDistanceToEnd(true), want);
    EXPECT_FLOAT_EQ(a->GetDistanceToEnd(false), 4);
}

TEST_F(Branching, ShorterContinuationWinsAndBlockedOnesCountOnlyWhenFlying) {
    // B now needs 2 + 2 units after the fork and A 2 + 9, while the ways across the platform
    // mirror each other. The shortest continuation is therefore index 1, although A is listed
    // first.
    Build(/*aLength=*/9, /*bLength=*/2);
    Path::Init();
    EXPECT_EQ(Path::GetNextShortestPath(s, false), b);
    EXPECT_EQ(s->nextShortestIdx, 1);
    b->AddBlockSec(0);
    EXPECT_EQ(Path::GetNextShortestPath(s, false), a);
    // The flag true ignores blocked sections, so a flying unit still gets B while a walking one is
    // sent to A.
    EXPECT_EQ(Path::GetNextShortestPath(s, true), b);
    // The walking index and the bypass index are kept separately. Both updates run before they are
    // compared, so the two fields can be seen to differ for the same fork.
    Path::UpdateDistToEndOnAllPath();
    Path::UpdateBypassRouteOnAllPath();
    EXPECT_EQ(s->nextShortestIdx, 0);
    EXPECT_EQ(s->nextShortestIdxBypass, 1);
    EXPECT_EQ(s->GetNextShortestPathFlying(), b);
    EXPECT_FALSE(b->hasValidDestination);
    EXPECT_TRUE(s->hasValidDestination);
    EXPECT_TRUE(std::isinf(b->GetDistanceToEnd(false)));
}

TEST_F(Branching, NoOpenContinuationLeavesIndexMinusOneAndInfiniteDistance) {
    Build();
    Path::Init();
    // With both branches closed there is no index left to store, so -1 stands for none. Code that
    // uses nextShortestIdx as a subscript has to test for it first.
    a->AddBlockSec(0);
    b->AddBlockSec(0);
    Path::UpdateDistToEndOnAllPath();
    EXPECT_EQ(s->nextShortestIdx, -1);
    EXPECT_FALSE(s->hasValidDestination);
    EXPECT_TRUE(std::isinf(s->GetDistanceToEnd(false)));
    EXPECT_TRUE(std::isinf(s->GetDistance(false)));
    // Lists read the first branch instead of running off the end.
    EXPECT_EQ(s->GetWP(1, false), s->GetWpSec(1)->wpListList[0]);
    EXPECT_FALSE(s->GetAllWaypointList().empty());
    EXPECT_EQ(s->GetNextShortestPath(), a); // level 2, nothing better to fall back on
}

namespace {

struct BranchRuleCase {
    const char* name;
    int level;
    int nextCount;
    int expected;
};

// An odd level takes index 1 when there is one, and otherwise falls back to index 0. The row with
// level -1 matters because -1 % 2 is -1 in C++, so a test written as level % 2 == 1 would treat it
// as even.
const BranchRuleCase kBranchRules[] = {
    {"OddLevelTakesSecond", 3, 2, 1}, {"EvenLevelTakesFirst", 2, 2, 0}, {"OneIsOdd", 1, 2, 1},
    {"OddLevelWithOneNext", 1, 1, 0}, {"NegativeOddLevel", -1, 2, 1},   {"EvenLevelWithOneNext", 4, 1, 0},
};

class BranchRule : public MapTest, public ::testing::WithParamInterface<BranchRuleCase> {};

} // namespace

TEST_P(BranchRule, LevelParityPicksTheNextPath) {
    const BranchRuleCase& c = GetParam();
    std::vector<Path*> next;
    for (int i = 0; i < c.nextCount; ++i) {
        next.push_back(MakePath("N" + std::to_string(i), {Marker("n", Vec3{10, 0, float(i)})}));
    }
    Path* p = MakePath("P", {Marker("p0", Vec3{}), Marker("p1", Vec3{5, 0, 0})}, next, c.level);
    Path::Init();
    // The repeated calls show that a level other than zero gives the same path each time, with no
    // random draw and no state moving on between calls.
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(p->GetNextShortestPath(), next[size_t(c.expected)]);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BranchRule, ::testing::ValuesIn(kBranchRules),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Branching, LevelZeroChoosesAtRandomEachTime) {
    Build();
    s->level = 0;
    Path::Init();
    std::map<Path*, int> seen;
    for (int i = 0; i < 400; ++i) {
        ++seen[s->GetNextShortestPath()];
    }
    ASSERT_EQ(seen.size(), 2u);
    // With even odds, 400 draws give about 200 for each path with a standard deviation of 10. The
    // bound of 140 lies six deviations below, so a chance failure is very unlikely.
    EXPECT_GT(seen[a], 140);
    EXPECT_GT(seen[b], 140);
}

TEST_F(Branching, ClosedChoiceFallsBackToTheOpenShortestContinuation) {
    // A is both the even-level choice and the shorter way, so any move to B in this test comes
    // from A being closed.
    Build(/*aLength=*/2, /*bLength=*/6);
    Path::Init();
    ASSERT_EQ(s->GetNextShortestPath(), a); // level 2
    a->AddBlockSec(0);
    Path::UpdateDistToEndOnAllPath();
    ASSERT_EQ(s->nextShortestIdx, 1);
    EXPECT_EQ(s->GetNextShortestPath(), b);
    a->RemoveBlockSec(0);
    // A's section is open again but its entry from S is closed. That alone must also keep S from
    // choosing A.
    a->AddBlockedEntry(s);
    EXPECT_EQ(s->GetNextShortestPath(), b);
    // Level 0 would pick at random. Fifty draws show that the random choice does not end on a
    // closed path either.
    s->level = 0;
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(s->GetNextShortestPath(), b);
    }
}

TEST_F(MapTest, CycleWithoutLoopPathEndsTheRouteAndHasNoDestination) {
    Path* y = MakePath("Y", {Marker("y0", Vec3{0, 0, 5}), Marker("y1", Vec3{0, 0, 10})});
    Path* x = MakePath("X", {Marker("x0", Vec3{0, 0, 0}), Marker("x1", Vec3{0, 0, 4})}, {y});
    // Y is made before X exists, so the link back that closes the cycle has to be added by hand,
    // and before Init builds the routes.
    y->nextPath.push_back(engine::Ref<Path>(x));
    Path* s = MakePath("S", {Marker("s0", Vec3{0, 0, -5}), Marker("s1", Vec3{0, 0, -1})}, {x});
    Path::Init();
    ASSERT_EQ(Path::GetCompletePathList().size(), 1u);
    // The route is S, X, Y. It stops where the next path would be X again, which keeps the
    // building of routes finite.
    EXPECT_EQ(Path::GetCompletePathList()[0].size(), 3u);
    EXPECT_FALSE(s->hasValidDestination);
    // The distance is infinite even with blocks ignored, because a cycle without a loop path has
    // no end to measure to.
    EXPECT_TRUE(std::isinf(s->GetDistanceToEnd(true)));
    EXPECT_FALSE(Path::HasAlternatePath(x, nullptr));
}

TEST_F(MapTest, LoopPathIsAnEndAndIgnoresItsNextPaths) {
    Path* other = MakePath("O", {Marker("o", Vec3{9, 0, 9})});
    Path* l = MakePath("L", {Marker("l0", Vec3{}), Marker("l1", Vec3{4, 0, 0}), Marker("l2", Vec3{4, 0, 4})},
                       {other});
    l->loop = true;
    Path* s = MakePath("S", {Marker("s0", Vec3{-4, 0, 0}), Marker("s1", Vec3{-1, 0, 0})}, {l});
    Path::Init();
    EXPECT_TRUE(l->IsEnd());
    // The loop path does not pass its link on, so O gets no predecessor and counts as a start of
    // its own.
    EXPECT_TRUE(other->IsStart());
    EXPECT_TRUE(s->hasValidDestination);
    // S is 3 long, the gap to L is 1 and L's two legs are 4 + 4. The way from L's last point back
    // to its first is not counted.
    EXPECT_FLOAT_EQ(s->GetDistanceToEnd(false), 3 + 1 + 8);
}

TEST_F(MapTest, PlatformWithoutWalkableCellBlocksItsSection) {
    // The obstacle stands over the platform's single cell and is placed first, so the cell is
    // already covered when the platform is formed.
    Blocker(Vec3{10, 0, 0}, ZORV::ZORV::GetLayerObstacle(), 0.6f);
    BuildPlatform* plat = Platform("Rock", Vec3{10, 0, 0}, 1, 1);
    ASSERT_FALSE(plat->GetNode(0)->IsWalkable());
    Path* p = MakePath("Road", {Marker("m0", Vec3{}), &plat->gameObject(), Marker("m2", Vec3{20, 0, 0})});
    Path::Init();
    EXPECT_TRUE(p->IsSecBlocked(1));
    EXPECT_TRUE(p->GetWP(1, false).empty());
    EXPECT_FALSE(p->hasValidDestination);
    // Without a walkable cell there is no entry node, so the entry point falls back to the
    // platform's own position.
    EXPECT_EQ(p->GetWpSec(1)->GetEntryPoint(), plat->GetPos());
    EXPECT_TRUE(std::isinf(p->GetDistanceToEnd(false)));
}

TEST_F(MapTest, CreepsEnterAndLeaveAndVanishWhenDestroyed) {
    Path* p = MakePath("Road", {Marker("m0", Vec3{}), Marker("m1", Vec3{1, 0, 0})});
    Path::Init();
    FakeCreep* c1 = Creep(p, 0, Vec3{});
    FakeCreep* c2 = Creep(p, 1, Vec3{});
    p->OnCreepEnter(c1);
    // The test makes an enter call for c1 alone, yet c2 is listed too. The list must hold one
    // entry for each creep.
    EXPECT_EQ(p->GetCreepOnPath(), (std::vector<ZORV::PathWalker*>{c1, c2}));
    p->OnCreepExit(c1);
    EXPECT_EQ(p->GetCreepOnPath(), (std::vector<ZORV::PathWalker*>{c2}));
    // No exit call is made for c2. Destroying its object must be enough to drop it from the list.
    world().Destroy(&c2->gameObject());
    EXPECT_TRUE(p->GetCreepOnPath().empty());
}

TEST_F(MapTest, StartUpBuildsThePathsWithThePlatformsGridSize) {
    BuildPlatform* plat = Platform("P", Vec3{5, 0, 0}, 6, 2, 0.5f);
    Path* p = MakePath("Road", {Marker("m0", Vec3{}), &plat->gameObject(), Marker("m2", Vec3{10, 0, 0})});
    // The start-up hook takes no grid size, so the expected cut to 0.225 shows that 0.5 was taken
    // from the platform in the world.
    p->dynamicOffset = 3;
    ASSERT_TRUE(ZORV::GameControl::hooks.initPaths);
    ZORV::GameControl::hooks.initPaths();
    EXPECT_FLOAT_EQ(p->dynamicOffset, 0.45f * 0.5f);
    EXPECT_TRUE(p->GetWpSec(1)->isPlatform);
    EXPECT_EQ(Path::individualPathList.size(), 1u);
}
