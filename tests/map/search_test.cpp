// Path search on platform graphs: route choice and ties, blocking, diagonal squeezes, smoothing, and the
// open set checked against a plain scan of the game's open list on seeded random grids.
#include <cmath>

#include "map_fixture.h"
#include "platform/physics/queries.h"
#include "platform/engine/random.h"

using namespace map_test;
using ZORV::AStar;
using ZORV::BuildPlatform;
using ZORV::NodeTD;

namespace {

// Node positions of a yaw-0 platform built by GridAt: cell (c, r) at (c, 0, r).
Vec3 P(int c, int r) {
    return Vec3{float(c), 0, float(r)};
}

class Search : public MapTest {
protected:
    BuildPlatform* GridAt(int cols, int rows) {
        return Platform("P", Vec3{float(cols - 1) * 0.5f, 0, float(rows - 1) * 0.5f}, cols, rows);
    }
    void Settings(bool diagonal, ZORV::_Smoothing smoothing) {
        auto* s = world().CreateObject("AStar")->AddComponent<AStar>();
        s->diagonalNeighbour = diagonal;
        s->pSmoothing = smoothing;
    }
    static void ExpectRoute(const std::vector<Vec3>& got, const std::vector<Vec3>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x, want[i].x, 1e-5) << i;
            EXPECT_NEAR(got[i].z, want[i].z, 1e-5) << i;
        }
    }
    static void ExpectReset(const std::vector<NodeTD>& g) {
        for (const NodeTD& n : g) {
            EXPECT_EQ(n.listState, ZORV::_ListStateTD::Unassigned) << n.ID;
            EXPECT_EQ(n.parent, -1) << n.ID;
        }
    }
};

} // namespace

TEST_F(Search, EqualScoresTakeTheFirstFoundWithoutDiagonals) {
    Settings(false, ZORV::_Smoothing::None);
    BuildPlatform* p = GridAt(3, 3);
    // Every shortest route has length 4; the first-found rule goes along x first, then turns at the centre.
    ExpectRoute(p->searchPath(Id(p, 0, 0), Id(p, 2, 2), -1, false),
                {P(0, 0), P(1, 0), P(1, 1), P(2, 1), P(2, 2)});
    ExpectRoute(p->searchPath(Id(p, 2, 2), Id(p, 0, 0), -1, false),
                {P(2, 2), P(2, 1), P(1, 1), P(1, 0), P(0, 0)});
    ExpectReset(p->GetNodeGraph());
}

TEST_F(Search, EqualDetoursAroundABlockTakeTheFirstFound) {
    BuildPlatform* p = GridAt(3, 3);
    ASSERT_TRUE(p->GetNode(Id(p, 1, 1))->SetTower(Tower(P(1, 1))->ref()));
    // The diagonals past the blocked centre are squeezes; both detours are equal and the upper row wins.
    ExpectRoute(p->searchPath(Id(p, 0, 1), Id(p, 2, 1), -1, false),
                {P(0, 1), P(0, 0), P(1, 0), P(2, 0), P(2, 1)});
}

TEST_F(Search, DiagonalsCutAcrossOpenGround) {
    BuildPlatform* p = GridAt(4, 4);
    ExpectRoute(p->searchPath(Id(p, 0, 0), Id(p, 3, 3), -1, false), {P(0, 0), P(1, 1), P(2, 2), P(3, 3)});
}

TEST_F(Search, DiagonalSqueezeBetweenBlockedCellsFailsWithoutDetour) {
    BuildPlatform* p = GridAt(2, 2);
    ASSERT_TRUE(p->GetNode(Id(p, 1, 0))->SetTower(Tower(P(1, 0))->ref()));
    ASSERT_TRUE(p->GetNode(Id(p, 0, 1))->SetTower(Tower(P(0, 1))->ref()));
    EXPECT_TRUE(p->searchPath(Id(p, 0, 0), Id(p, 1, 1), -1, false).empty());
    ExpectReset(p->GetNodeGraph());
}

TEST_F(Search, DiagonalSqueezeTakesTheDetour) {
    BuildPlatform* p = GridAt(4, 4);
    // (1,1) to (2,2) would pass between two towers.
    ASSERT_TRUE(p->GetNode(Id(p, 2, 1))->SetTower(Tower(P(2, 1))->ref()));
    ASSERT_TRUE(p->GetNode(Id(p, 1, 2))->SetTower(Tower(P(1, 2))->ref()));
    std::vector<Vec3> r = p->searchPath(Id(p, 1, 1), Id(p, 2, 2), -1, false);
    ASSERT_GE(r.size(), 3u);
    EXPECT_GT(Length(r), 3.0f);
    for (size_t i = 1; i < r.size(); ++i) {
        const Vec3 a = r[i - 1], b = r[i];
        ASSERT_LT(engine::Distance(a, b), 1.5f);
        if (a.x != b.x && a.z != b.z) {
            // Neither corner cell of a diagonal step may hold a tower.
            EXPECT_FALSE(p->GetNode(Id(p, int(a.x), int(b.z)))->IsBlocked()) << i;
            EXPECT_FALSE(p->GetNode(Id(p, int(b.x), int(a.z)))->IsBlocked()) << i;
        }
    }
}

TEST_F(Search, BlockedBridgeNodeLeavesNoRouteAndIsRestored) {
    // A wall across column 2 with one gap at row 1.
    Blocker(P(2, 0), ZORV::ZORV::GetLayerObstacle());
    Blocker(P(2, 2), ZORV::ZORV::GetLayerObstacle());
    BuildPlatform* p = GridAt(5, 3);
    const int bridge = Id(p, 2, 1);
    std::vector<Vec3> open = p->searchPath(Id(p, 0, 1), Id(p, 4, 1), -1, false);
    EXPECT_NE(std::find(open.begin(), open.end(), P(2, 1)), open.end());
    EXPECT_TRUE(p->searchPath(Id(p, 0, 1), Id(p, 4, 1), bridge, false).empty());
    EXPECT_TRUE(p->GetNode(bridge)->IsWalkable());
    ExpectReset(p->GetNodeGraph());
    // Blocking a node that was already unwalkable leaves it unwalkable.
    p->searchPath(Id(p, 0, 1), Id(p, 4, 1), Id(p, 2, 0), false);
    EXPECT_FALSE(p->GetNode(Id(p, 2, 0))->IsWalkable());
}

TEST_F(Search, BlockedStartOrMissingNodeGivesAnEmptyRoute) {
    BuildPlatform* p = GridAt(3, 1);
    EXPECT_TRUE(p->searchPath(-1, 2, -1, false).empty());
    EXPECT_TRUE(p->searchPath(0, 7, -1, false).empty());
    ExpectRoute(p->searchPath(1, 1, -1, false), {P(1, 0)});
    // The start is tested before the blocked node is applied, so naming the start as blocked changes nothing.
    EXPECT_EQ(p->searchPath(0, 2, 0, false).size(), 3u);
    ASSERT_TRUE(p->GetNode(0)->SetTower(Tower(P(0, 0))->ref()));
    EXPECT_TRUE(p->searchPath(0, 2, -1, false).empty());
    p->GetNode(0)->ClearTower();
    ASSERT_TRUE(p->GetNode(2)->SetTower(Tower(P(2, 0))->ref()));
    EXPECT_TRUE(p->searchPath(0, 2, -1, false).empty());
}

TEST_F(Search, OneCellCorridorPassesAMineOnly) {
    // Rows of several lengths put the cell at every place of the blocking test's four-cell groups and of
    // the remainder after them.
    engine::GameObject* tower = Tower(Vec3{});
    for (int len : {3, 5, 6, 9}) {
        BuildPlatform* p = GridAt(len, 1);
        for (int c = 1; c + 1 < len; ++c) {
            SCOPED_TRACE(testing::Message() << "row of " << len << ", cell " << c);
            NodeTD* n = p->GetNode(c);
            ASSERT_TRUE(n->SetTower(tower->ref(), true));
            EXPECT_EQ(p->searchPath(0, len - 1, -1, false).size(), size_t(len));
            n->SetWalkable(false);
            EXPECT_TRUE(p->searchPath(0, len - 1, -1, false).empty());
            n->SetWalkable(true);
            n->ClearTower();
            ASSERT_TRUE(n->SetTower(tower->ref(), false));
            EXPECT_TRUE(p->searchPath(0, len - 1, -1, false).empty());
            n->ClearTower();
            EXPECT_EQ(p->searchPath(0, len - 1, -1, false).size(), size_t(len));
        }
    }
}

TEST_F(Search, FreeSmoothingOfAStraightRouteComesBackEvenlySpaced) {
    Settings(true, ZORV::_Smoothing::Free);
    BuildPlatform* p = GridAt(6, 1);
    std::vector<Vec3> r = p->searchPath(0, 5, -1, true);
    const float xs[] = {0, 1.1f, 2.2f, 3.3f, 4.4f, 5};
    ASSERT_EQ(r.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(r[i].x, xs[i], 1e-4) << i;
        EXPECT_NEAR(r[i].z, 0, 1e-6) << i;
    }
    // Without the wish to smooth the route keeps one point per cell.
    EXPECT_EQ(p->searchPath(0, 5, -1, false).size(), 6u);
}

TEST_F(Search, FreeSmoothingKeepsClearOfTowers) {
    Settings(true, ZORV::_Smoothing::Free);
    BuildPlatform* p = GridAt(5, 3);
    // A tower collider just off the straight line between the ends of an L-shaped route.
    ASSERT_TRUE(p->GetNode(Id(p, 2, 1))->SetTower(Tower(P(2, 1))->ref()));
    Blocker(P(2, 1), ZORV::ZORV::GetLayerTower(), 0.3f);
    std::vector<Vec3> r = p->searchPath(Id(p, 0, 1), Id(p, 4, 1), -1, true);
    ASSERT_GE(r.size(), 2u);
    for (size_t i = 1; i < r.size(); ++i) {
        EXPECT_FALSE(engine::Physics::Linecast(r[i - 1], r[i], 1u << ZORV::ZORV::GetLayerTower())) << i;
    }
}

TEST_F(Search, DiagonalSmoothingCutsAFreeCornerOnly) {
    Settings(false, ZORV::_Smoothing::Diagonal);
    BuildPlatform* p = GridAt(2, 2);
    ExpectRoute(p->searchPath(Id(p, 0, 0), Id(p, 1, 1), -1, false), {P(0, 0), P(1, 0), P(1, 1)});
    ExpectRoute(p->searchPath(Id(p, 0, 0), Id(p, 1, 1), -1, true), {P(0, 0), P(1, 1)});
    ASSERT_TRUE(p->GetNode(Id(p, 0, 1))->SetTower(Tower(P(0, 1))->ref()));
    ExpectRoute(p->searchPath(Id(p, 0, 0), Id(p, 1, 1), -1, true), {P(0, 0), P(1, 0), P(1, 1)});
}

TEST_F(Search, ResampleInsertsPointsAtElevenTenthsOfACell) {
    std::vector<Vec3> pts{Vec3{0, 0, 0}, Vec3{0, 0, 3}};
    AStar::ResamplePath(pts, 2);
    ASSERT_EQ(pts.size(), 3u);
    EXPECT_NEAR(pts[1].z, 2.2f, 1e-5);
    std::vector<Vec3> same{Vec3{}, Vec3{5, 0, 0}};
    AStar::ResamplePath(same, 0);
    EXPECT_EQ(same.size(), 2u);
}

// ---- the open set against a plain scan of the game's open list ----

namespace {

// The rule written out plainly: an open list whose freed slots are reused lowest first, scanned for the
// smallest F, the first found on equal F. Works on its own score arrays.
std::vector<Vec3> ScanSearch(std::vector<NodeTD> g, int s, int e, int block, float grid, bool diagonal) {
    if (g[size_t(s)].IsBlocked()) {
        return {};
    }
    if (block >= 0) {
        g[size_t(block)].walkable = false;
    }
    const size_t n = g.size();
    std::vector<float> G(n, 0), H(n, 0), F(n, 0);
    std::vector<int> parent(n, -1), state(n, 0);
    std::vector<int> open;
    auto squeezed = [&](int src, int tgt) {
        const NodeTD& a = g[size_t(src)];
        const NodeTD& b = g[size_t(tgt)];
        if (!diagonal || a.pos.x == b.pos.x || a.pos.z == b.pos.z) {
            return false;
        }
        for (int k = 0; k < a.neighbourCount; ++k) {
            const NodeTD& m = g[size_t(a.neighbourNode[k])];
            Vec3 d = m.pos - b.pos;
            d.y = 0;
            if (m.ID != tgt && m.IsBlocked() && d.Length() < 1.1f * grid) {
                return true;
            }
        }
        return false;
    };
    int cur = s;
    while (cur != e) {
        state[size_t(cur)] = 2;
        const NodeTD& c = g[size_t(cur)];
        for (int k = 0; k < c.neighbourCount; ++k) {
            const int m = c.neighbourNode[k];
            if (g[size_t(m)].IsBlocked() || state[size_t(m)] == 2) {
                continue;
            }
            const float pen = squeezed(cur, m) ? 2.0f * grid : 0.0f;
            const float gs = G[size_t(cur)] + c.neighbourCost[k] + pen;
            if (state[size_t(m)] == 0) {
                G[size_t(m)] = gs;
                H[size_t(m)] = engine::Distance(g[size_t(m)].pos, g[size_t(e)].pos) + pen;
                F[size_t(m)] = G[size_t(m)] + H[size_t(m)];
                parent[size_t(m)] = cur;
            } else if (G[size_t(m)] > gs) {
                G[size_t(m)] = gs;
                parent[size_t(m)] = cur;
                F[size_t(m)] = G[size_t(m)] + H[size_t(m)];
            }
        }
        for (int k = 0; k < c.neighbourCount; ++k) {
            const int m = c.neighbourNode[k];
            if (state[size_t(m)] == 0 && !g[size_t(m)].IsBlocked() && !squeezed(cur, m)) {
                state[size_t(m)] = 1;
                auto slot = std::find(open.begin(), open.end(), -1);
                if (slot != open.end()) {
                    *slot = m;
                } else {
                    open.push_back(m);
                }
            }
        }
        int best = -1;
        for (size_t i = 0; i < open.size(); ++i) {
            if (open[i] >= 0 && (best < 0 || F[size_t(open[i])] < F[size_t(open[size_t(best)])])) {
                best = int(i);
            }
        }
        if (best < 0) {
            return {};
        }
        cur = open[size_t(best)];
        open[size_t(best)] = -1;
    }
    std::vector<Vec3> out;
    for (int id = e; id >= 0; id = parent[size_t(id)]) {
        out.push_back(g[size_t(id)].pos);
    }
    std::reverse(out.begin(), out.end());
    return out;
}

struct RandomGridCase {
    const char* name;
    int cols, rows;
    bool diagonal;
    float occupied;
    int seeds;
    // The grid size the search is asked with; the graph is linked with 1. Another size moves the squeeze
    // rule's reach, so the corner cells are worked out during the search instead of taken from the links.
    float searchGrid = 1;
};

const RandomGridCase kRandomCases[] = {
    {"Small8Diagonal", 8, 8, true, 0.25f, 60},
    {"Small8Straight", 8, 8, false, 0.25f, 60},
    {"Wide20x7Diagonal", 20, 7, true, 0.35f, 40},
    {"Odd13x9Diagonal", 13, 9, true, 0.25f, 40},
    {"Grid32Diagonal", 32, 32, true, 0.25f, 20},
    {"Grid32Straight", 32, 32, false, 0.25f, 20},
    {"OpenGrid16Diagonal", 16, 16, true, 0.0f, 15},
    {"Dense16Straight", 16, 16, false, 0.45f, 30},
    {"Grid64Diagonal", 64, 64, true, 0.25f, 12},
    {"Grid64Straight", 64, 64, false, 0.25f, 8},
    {"OpenGrid64Diagonal", 64, 64, true, 0.0f, 4},
    {"Sparse64x40Diagonal", 64, 40, true, 0.1f, 8},
    {"WideSqueezeReach16Diagonal", 16, 16, true, 0.2f, 30, 2.0f},
    {"NarrowSqueezeReach16Diagonal", 16, 16, true, 0.25f, 30, 0.5f},
};

class SearchMatchesScan : public Search, public ::testing::WithParamInterface<RandomGridCase> {};

} // namespace

TEST_P(SearchMatchesScan, SameRoutesOnSeededRandomGrids) {
    const RandomGridCase& c = GetParam();
    Settings(c.diagonal, ZORV::_Smoothing::None);
    BuildPlatform* p = GridAt(c.cols, c.rows);
    auto& g = p->GetNodeGraph();
    engine::GameObject* tower = Tower(Vec3{});
    int found = 0;
    for (int seed = 1; seed <= c.seeds; ++seed) {
        SCOPED_TRACE(seed);
        engine::Random rng(uint64_t(seed) * 7919u);
        for (NodeTD& n : g) {
            n.ClearTower();
            const float roll = rng.Value();
            // Mostly blocking towers, some mines that creeps walk over, some cells blocked by scenery
            // instead of a tower, and a few mines on such cells.
            const bool scenery = roll >= c.occupied * 0.9f && roll < c.occupied;
            if (roll < c.occupied && !scenery) {
                n.SetTower(tower->ref(), roll < c.occupied * 0.1f);
            }
            n.SetWalkable(!scenery && roll >= c.occupied * 0.02f);
        }
        for (int q = 0; q < 6; ++q) {
            const int s = rng.Range(0, int(g.size()));
            const int e = rng.Range(0, int(g.size()));
            // Some searches block a random node, some their own start (which still counts as blocked
            // for the squeeze rule), the rest none.
            const int block = q % 3 == 0 ? rng.Range(0, int(g.size())) : q % 3 == 1 ? s : -1;
            std::vector<Vec3> want = ScanSearch(g, s, e, block, c.searchGrid, c.diagonal);
            std::vector<Vec3> got;
            const bool ok = AStar::Search(s, e, g, block, false, c.searchGrid, got);
            ASSERT_EQ(ok, !want.empty());
            ASSERT_EQ(got, want) << "from " << s << " to " << e << " blocking " << block;
            found += ok ? 1 : 0;
        }
        ExpectReset(g);
    }
    // The grids must exercise real routes, not only failures.
    EXPECT_GT(found, c.seeds / 2);
}

INSTANTIATE_TEST_SUITE_P(Grids, SearchMatchesScan, ::testing::ValuesIn(kRandomCases),
                         [](const auto& info) { return std::string(info.param.name); });
