/*
 * Turns a platform's rectangle into a grid of linked nodes and shapes node chains or point lists
 * into smoother routes. GenerateNode samples the colliders over the cells, then LinkNeighbours
 * stores the neighbour lists that IsDiagonallyBlocked and PathSmoothing read later. A node's ID is
 * also its index in the graph vector, so the graph must keep its row-by-row order. PathSmoothing
 * decides from the graph alone, while PathSmoothingFree works on positions and asks the physics
 * for clear lines. The settings come from the scene's AStar instance, with fixed defaults when
 * there is none.
 */
#include "map/astar.h"

#include <algorithm>

#include "core/zorv.h"
#include "map/build_platform.h"
#include "platform/engine/log.h"
#include "platform/physics/queries.h"

namespace ZORV {

using engine::Vec3;

void AStar::VisitFields(engine::FieldVisitor& v) {
    v.Field("flyingBypass", flyingBypass);
    v.Field("diagonalNeighbour", diagonalNeighbour);
    v.Field("pSmoothing", pSmoothing);
}

bool AStar::EnableFlyingBypass() {
    return instance ? instance->flyingBypass : true;
}
bool AStar::EnableDiagonal() {
    return instance ? instance->diagonalNeighbour : true;
}
bool AStar::EnableSmoothing() {
    return instance ? instance->pSmoothing != _Smoothing::None : false;
}
bool AStar::EnableDiagonalSmoothing() {
    return instance ? instance->pSmoothing == _Smoothing::Diagonal : false;
}
bool AStar::EnableFreeSmoothing() {
    return instance ? instance->pSmoothing == _Smoothing::Free : false;
}

std::vector<NodeTD> AStar::GenerateNode(BuildPlatform& platform, float gridSize, float heightOffset) {
    std::vector<NodeTD> graph;
    // Written as a negation so that NaN is refused along with zero and negative sizes.
    if (!(gridSize > 0)) {
        engine::LogWarning("GenerateNode: grid size must be above 0, got ", gridSize);
        return graph;
    }
    const Vec3 scale = platform.transform().localScale();
    // A hair of slack: a whole number of cells divided back can land just below the integer. The count is
    // bounded before it becomes an int: an oversized platform would take minutes and gigabytes otherwise.
    auto cells = [&](float extent, const char* axis) {
        const double n = double(extent) / double(gridSize) + 1e-4;
        // Catches a negative scale and NaN; zero cells along either axis give an empty graph.
        if (!(n >= 0)) {
            return 0;
        }
        if (n > double(kMaxPlatformCells)) {
            engine::LogWarning("build platform \"", platform.gameObject().Path(), "\": ", n, " cells along ", axis,
                               " is more than ", kMaxPlatformCells, "; the grid is cut to ", kMaxPlatformCells);
            return kMaxPlatformCells;
        }
        return int(n);
    };
    const int columns = cells(scale.x, "x");
    const int rows = cells(scale.y, "y");
    const Vec3 origin = platform.GetPos();
    const engine::Quat rot = platform.GetRot();
    graph.resize(size_t(columns) * size_t(rows));

    const uint32_t allLayers = 0xffffffffu;
    std::vector<engine::GameObject*> hits;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            NodeTD& n = graph[size_t(r) * columns + c];
            n.ID = r * columns + c;
            // Cell centres are laid out evenly around the platform's centre. With 4 columns and a
            // grid of 2, column 0 lies at 1 - 4 = -3 and column 3 at 7 - 4 = 3.
            Vec3 local{(float(c) + 0.5f) * gridSize - float(columns) * gridSize * 0.5f,
                       (float(r) + 0.5f) * gridSize - float(rows) * gridSize * 0.5f, 0};
            n.pos = origin + rot * local;
            // The height is set after the rotation, so all nodes of a platform lie at one level.
            n.pos.y = origin.y + heightOffset;
            // A radius below half a cell keeps the sphere inside its own cell, so an obstacle next
            // door does not block this node.
            engine::Physics::OverlapSphere(n.pos, 0.45f * gridSize, allLayers, hits);
            for (engine::GameObject* o : hits) {
                const int layer = o->layer();
                // A no-build collider forbids towers but leaves the cell walkable. Platform, tower
                // and terrain colliders are ignored, and an object on another layer makes the cell
                // unwalkable.
                if (layer == ZORV::GetLayerNoBuild()) {
                    n.blockedForTower = true;
                } else if (layer != ZORV::GetLayerPlatform() && layer != ZORV::GetLayerTower() &&
                           layer != ZORV::GetLayerTerrain()) {
                    n.walkable = false;
                }
            }
        }
    }
    LinkNeighbours(graph, columns, rows, gridSize, EnableDiagonal());
    return graph;
}

void AStar::LinkNeighbours(std::vector<NodeTD>& graph, int columns, int rows, float gridSize, bool diagonal) {
    // The limit separates straight from diagonal steps. With a grid of 2, a diagonal neighbour is
    // about 2.83 away: below 3 with diagonals on, above 2.2 with them off, where the straight
    // distance of 2 still passes.
    const float limit = (diagonal ? 1.5f : 1.1f) * gridSize;
    static constexpr int kDr[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
    static constexpr int kDc[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            NodeTD& n = graph[size_t(r) * columns + c];
            n.SetNeighbourArrays(n.walkable);
            if (!n.walkable) {
                continue;
            }
            n.neighbourCount = 0;
            for (int k = 0; k < 8; ++k) {
                const int rr = r + kDr[k], cc = c + kDc[k];
                // Only the surrounding cells: a step off one end of a row never lands on the next row.
                if (rr < 0 || rr >= rows || cc < 0 || cc >= columns) {
                    continue;
                }
                // The neighbour's own walkability is not tested, so unwalkable cells appear in
                // these lists and whoever reads them has to check.
                const NodeTD& m = graph[size_t(rr) * columns + cc];
                const float d = GetHorizontalDistance(n.pos, m.pos);
                if (d < limit) {
                    n.neighbourNode[n.neighbourCount] = m.ID;
                    n.neighbourCost[n.neighbourCount] = d;
                    ++n.neighbourCount;
                }
            }
            // Comes after the loop because the masks refer to the neighbour slots just filled;
            // cornerGrid records the grid size they were made with.
            n.cornerMask = CornerMasks(n, graph, gridSize);
            n.cornerGrid = gridSize;
        }
    }
}

// Null for an unknown mode, an empty graph or no matching node. The result points into the graph,
// so it is lost when the vector reallocates.
NodeTD* AStar::GetNearestNode(Vec3 p, std::vector<NodeTD>& graph, int searchMode) {
    if (searchMode < 0 || searchMode > 2) {
        return nullptr;
    }
    NodeTD* best = nullptr;
    float bestD = 0;
    for (NodeTD& n : graph) {
        if ((searchMode == 1 && !n.walkable) || (searchMode == 2 && n.walkable)) {
            continue;
        }
        const float d = engine::Distance(p, n.pos);
        if (!best || d < bestD) {
            best = &n;
            bestD = d;
        }
    }
    return best;
}

void AStar::ResetGraph(std::vector<NodeTD>& graph) {
    for (NodeTD& n : graph) {
        n.listState = _ListStateTD::Unassigned;
        n.parent = -1;
    }
}

float AStar::GetHorizontalDistance(Vec3 a, Vec3 b) {
    a.y = 0;
    b.y = 0;
    return engine::Distance(a, b);
}

bool AStar::IsDiagonallyBlocked(const NodeTD& src, const NodeTD& tgt, const std::vector<NodeTD>& graph,
                                float gridSize) {
    return IsDiagonallyBlocked(src, tgt, graph, gridSize, EnableDiagonal());
}

bool AStar::IsDiagonallyBlocked(const NodeTD& src, const NodeTD& tgt, const std::vector<NodeTD>& graph,
                                float gridSize, bool diagonal) {
    if (!diagonal || src.pos.x == tgt.pos.x || src.pos.z == tgt.pos.z) {
        return false;
    }
    const float limit = 1.1f * gridSize;
    // Looks for a blocked cell beside the diagonal. From (0, 0) to (1, 1) on a grid of 1, the
    // neighbours within 1.1 of the target are (1, 0) and (0, 1), and one blocked cell of the two
    // is enough.
    for (int k = 0; k < src.neighbourCount; ++k) {
        const NodeTD& n = graph[src.neighbourNode[k]];
        if (n.ID != tgt.ID && n.IsBlocked() && GetHorizontalDistance(n.pos, tgt.pos) < limit) {
            return true;
        }
    }
    return false;
}

namespace {

// Whether a unit about a cell wide could walk straight from p to q past towers and obstacles.
bool ClearLine(Vec3 p, Vec3 q, float gridSize) {
    const uint32_t mask = (1u << ZORV::GetLayerTower()) | (1u << ZORV::GetLayerObstacle());
    // The two side lines run 0.52 cells off the centre line, so the corridor is 1.04 cells wide;
    // with a grid of 2 they lie 1.04 to either side.
    const Vec3 o = engine::Cross(Vec3::Up(), (q - p).Normalized()) * (gridSize * 0.52f);
    return !engine::Physics::Linecast(p, q, mask) && !engine::Physics::Linecast(p + o, q + o, mask) &&
           !engine::Physics::Linecast(p - o, q - o, mask);
}

} // namespace

// Cuts the path greedily from its start, then runs once more from the other end. The reverse flag
// marks that second pass and ends the recursion; it does not ask for a reversed result. The first
// and last points stay in place.
std::vector<Vec3> AStar::PathSmoothingFree(std::vector<Vec3> points, bool reverse, float gridSize) {
    if (!(gridSize > 0)) {
        return points;
    }
    for (size_t i = 0; i + 2 < points.size(); ++i) {
        const Vec3 p = points[i];
        size_t clear = 0;
        // Stops at the first blocked point. If points 2 and 3 can be seen from point 0 but 4
        // cannot, clear is 2, points 1 and 2 are erased and 0 leads straight to 3.
        for (size_t q = i + 2; q < points.size() && ClearLine(p, points[q], gridSize); ++q) {
            ++clear;
        }
        if (clear > 0) {
            points.erase(points.begin() + std::ptrdiff_t(i + 1),
                         points.begin() + std::ptrdiff_t(i + 1 + clear));
        }
    }
    // Fills the long gaps left by the cuts, which also gives the second pass new points to cut
    // between.
    ResamplePath(points, gridSize);
    if (!reverse) {
        std::reverse(points.begin(), points.end());
        points = PathSmoothingFree(std::move(points), true, gridSize);
        std::reverse(points.begin(), points.end());
    }
    return points;
}

std::vector<Vec3> AStar::PathSmoothing(const std::vector<int>& chain, const std::vector<NodeTD>& graph) {
    std::vector<int> nodes = chain;
    for (size_t i = 0; i + 2 < nodes.size(); ++i) {
        const NodeTD& a = graph[nodes[i]];
        const NodeTD& b = graph[nodes[i + 2]];
        // Nodes that share x or z are skipped, as there is no corner between them to cut.
        if ((a.pos.x - b.pos.x) * (a.pos.z - b.pos.z) == 0) {
            continue;
        }
        int common[NodeTD::kMaxNeighbours];
        int count = 0;
        for (int k = 0; k < a.neighbourCount; ++k) {
            const int id = a.neighbourNode[k];
            const bool inB = std::find(b.neighbourNode.begin(), b.neighbourNode.begin() + b.neighbourCount,
                                       id) != b.neighbourNode.begin() + b.neighbourCount;
            if (inB && std::find(common, common + count, id) == common + count) {
                common[count++] = id;
            }
        }
        // The chain (0, 0), (1, 0), (1, 1) loses its middle node when both shared cells, (1, 0)
        // and (0, 1), are free. The diagonal run (0, 0), (1, 1), (2, 2) shares just (1, 1), so it
        // is kept.
        bool free = count >= 2;
        for (int k = 0; k < count && free; ++k) {
            free = graph[common[k]].walkable && !graph[common[k]].IsOccupied();
        }
        if (free) {
            nodes.erase(nodes.begin() + std::ptrdiff_t(i + 1));
        }
    }
    std::vector<Vec3> out;
    out.reserve(nodes.size());
    for (int id : nodes) {
        out.push_back(graph[id].pos);
    }
    return out;
}

// Changes the vector in place and returns the same one. An inserted point becomes the next start,
// so a long gap is filled step by step: on a grid of 1, a gap from 0 to 3 gets points at 1.1 and
// 2.2, and the remaining 0.8 is left.
std::vector<Vec3>& AStar::ResamplePath(std::vector<Vec3>& points, float gridSize) {
    if (!(gridSize > 0)) {
        return points;
    }
    const float step = 1.1f * gridSize;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const Vec3 a = points[i], b = points[i + 1];
        if (engine::Distance(a, b) >= step) {
            points.insert(points.begin() + std::ptrdiff_t(i + 1), a + (b - a).Normalized() * step);
        }
    }
    return points;
}

} // namespace ZORV
