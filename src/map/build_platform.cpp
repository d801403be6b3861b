/*
 * Lays a platform flat, cuts it into square cells, and keeps the node graph that creeps walk on
 * and towers occupy. Start asks formatRequest to format a platform that is not formatted yet, and
 * Format fixes rotation, scale and cell counts before it generates the graph. From then on
 * nodeGraph is the shared state: tower changes mark its nodes, path searches run over it, and node
 * indices serve as the handles between calls. A tower change on a walkable platform re-routes its
 * paths one frame later. The free-node pickers at the end combine the tower marks with the route
 * test to choose a building site.
 */
#include "map/build_platform.h"

#include <algorithm>
#include <cmath>

#include "core/zorv.h"
#include "map/astar.h"
#include "map/path.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"

namespace ZORV {

using engine::Vec3;

void BuildPlatform::VisitFields(engine::FieldVisitor& v) {
    v.Field("unavailablePrefabIDList", unavailablePrefabIDList);
    v.Field("GizmoShowNodes", GizmoShowNodes);
}

void BuildPlatform::Awake() {
    gameObject().SetLayer(ZORV::GetLayerPlatform());
    thisT = &transform();
}

void BuildPlatform::Start() {
    // Calling an empty std::function throws, so a platform that starts before a handler is
    // installed simply stays unformatted.
    if (!formatted && formatRequest) {
        formatRequest(*this);
    }
}

void BuildPlatform::Format(float grid, bool autoAdjustTextureToGrid) {
    if (formatted) {
        return;
    }
    // Written as a negation so that NaN is refused too. The formatted flag is set only after this
    // test, so a refused call can be repeated with a valid size.
    if (!(grid > 0)) {
        engine::LogWarning("BuildPlatform ", name(), ": grid size must be above 0, got ", grid);
        return;
    }
    formatted = true;
    engine::Transform& t = transform();
    const float yaw = t.rotation().EulerAngles().y;
    // Pitching by 90 degrees lays the local x-y plane on the ground, so local y runs horizontally;
    // only the yaw of the old rotation survives.
    t.SetRotation(engine::Quat::Euler(90.0f, yaw, 0.0f));

    const Vec3 world = t.lossyScale();
    // A platform of more cells than any map holds would take minutes and gigabytes to search: cut it.
    auto cells = [&](float extent, const char* axis) {
        // Rounds to the nearest whole cell, with at least one: an extent of 7.4 on a grid of 2
        // gives 3.7, so 4 cells, and the platform is then scaled to 8.
        const int n = std::max(1, engine::RoundToInt(double(extent) / double(grid)));
        if (n > AStar::kMaxPlatformCells) {
            engine::LogWarning("BuildPlatform \"", gameObject().Path(), "\": ", n, " cells along ", axis,
                               " is more than ", AStar::kMaxPlatformCells, "; cut to ", AStar::kMaxPlatformCells);
            return AStar::kMaxPlatformCells;
        }
        return n;
    };
    const int nx = cells(world.x, "x");
    const int ny = cells(world.y, "y");
    t.SetLocalScale(Vec3{float(nx) * grid, float(ny) * grid, 1.0f});
    size = engine::Vec2{float(nx), float(ny)};
    if (autoAdjustTextureToGrid) {
        textureOffset = engine::Vec2{0.5f, 0.5f};
        textureScale = engine::Vec2{world.x / grid, world.y / grid};
    }
    GenerateGraph(grid);
}

// Replaces the whole graph, so tower marks on the old nodes are lost and pointers obtained from
// GetNode must not be used afterwards.
void BuildPlatform::GenerateGraph(float grid) {
    if (!(grid > 0)) {
        engine::LogWarning("BuildPlatform ", name(), ": grid size must be above 0, got ", grid);
        return;
    }
    gridSize = grid;
    nodeGraph = AStar::GenerateNode(*this, grid, 0);
}

void BuildPlatform::SingleNodePlatform() {
    nodeGraph.assign(1, NodeTD{});
    nodeGraph[0].ID = 0;
    nodeGraph[0].pos = GetPos();
    nodeGraph[0].walkable = true;
    nodeGraph[0].SetNeighbourArrays(true);
}

Vec3 BuildPlatform::GetPos() const {
    return transform().position();
}
engine::Quat BuildPlatform::GetRot() const {
    return transform().rotation();
}

// Works in the platform's own axes: undoes the yaw, snaps, then turns the result back. Relies on
// size, so the platform must be formatted first. The result is not clamped to the platform's
// edges.
Vec3 BuildPlatform::GetTilePos(Vec3 hitPos, float grid) const {
    if (!(grid > 0)) {
        return hitPos;
    }
    const float yaw = GetRot().EulerAngles().y;
    const Vec3 p = engine::Quat::AngleAxis(-yaw, Vec3::Up()) * (hitPos - GetPos());
    // With an even cell count the platform's centre lies on a cell border, so centres sit half a
    // cell off. For 4 cells on a grid of 2, p.x = 0.6 becomes (0.6 + 1) / 2 = 0.8, rounds to 1,
    // and gives 1 * 2 - 1 = 1.
    const float ox = (int(size.x) % 2 == 0) ? grid * 0.5f : 0.0f;
    const float oz = (int(size.y) % 2 == 0) ? grid * 0.5f : 0.0f;
    const float x = engine::RoundHalfEven((p.x + ox) / grid) * grid - ox;
    const float z = engine::RoundHalfEven((p.z + oz) / grid) * grid - oz;
    // The snapped z goes into the local y slot because the flat platform's local y axis runs along
    // the ground.
    return GetPos() + transform().TransformDirection(Vec3{x, z, 0});
}

NodeTD* BuildPlatform::GetNode(int idx) {
    return idx >= 0 && idx < int(nodeGraph.size()) ? &nodeGraph[size_t(idx)] : nullptr;
}

NodeTD* BuildPlatform::GetNearestNode(Vec3 p, int searchMode) {
    return AStar::GetNearestNode(p, nodeGraph, searchMode);
}

bool NodeTD::SetTower(engine::ObjectRef tower, bool isMine) {
    if (occupied) {
        // Overwriting would let a later sale of the old tower free the cell under the new one.
        engine::LogWarning("Node has been occupied!");
        return false;
    }
    occupiedTower = tower;
    occupiedByMine = isMine;
    occupied = true;
    return true;
}

void NodeTD::ClearTower() {
    occupiedTower = nullptr;
    occupiedByMine = false;
    occupied = false;
}

// Marks the node before asking for new routes, so the delayed searches see it as taken. It does
// not test whether the tower cuts a route; CheckForNode answers that and has to be asked
// beforehand.
bool BuildPlatform::BuildTower(int nodeIdx, engine::ObjectRef tower, bool isMine) {
    NodeTD* n = GetNode(nodeIdx);
    if (!n || !n->SetTower(tower, isMine)) {
        return false;
    }
    UpdatePath(tower);
    return true;
}

void BuildPlatform::RemoveTower(int nodeIdx) {
    NodeTD* n = GetNode(nodeIdx);
    if (!n) {
        return;
    }
    n->ClearTower();
    UpdatePath(nullptr);
}

void BuildPlatform::UpdatePath(engine::ObjectRef tower) {
    if (walkable) {
        StartRoutine(RerouteNextFrame(tower));
    }
}

engine::Routine BuildPlatform::RerouteNextFrame(engine::ObjectRef tower) {
    co_await engine::NextFrame();
    // Goes by index and reads the size afresh each round, so the loop holds no iterator into
    // pathList while path code runs. Distances are refreshed once, after the last path has its new
    // route.
    for (size_t i = 0; i < pathList.size(); ++i) {
        if (Path* p = pathList[i].get()) {
            p->UpdatePlatformPath(this, tower);
        }
    }
    Path::UpdateDistToEndOnAllPath();
}

// Two passes: the first gathers every path that fails its own check, the second asks each of those
// for an alternative. The list must be complete before the second pass, since each call receives
// all of it. One path without an alternative refuses the node.
bool BuildPlatform::CheckForNode(int nodeIdx) {
    if (!walkable) {
        return true;
    }
    std::vector<Path*> ignore;
    for (auto& r : pathList) {
        if (Path* p = r.get(); p && !p->CheckForNode(this, nodeIdx)) {
            ignore.push_back(p);
        }
    }
    for (Path* p : ignore) {
        if (!p->CheckForNodeAltPath(this, nodeIdx, ignore)) {
            return false;
        }
    }
    return true;
}

std::vector<Vec3> BuildPlatform::searchPath(int entryID, int exitID, int blockIdx, bool smooth) {
    std::vector<Vec3> out;
    searchPath(entryID, exitID, blockIdx, smooth, out);
    return out;
}

// The route comes back start first; on failure out is left empty. A blockIdx outside the graph,
// such as -1, blocks nothing.
bool BuildPlatform::searchPath(int entryID, int exitID, int blockIdx, bool smooth, std::vector<Vec3>& out) {
    return AStar::Search(entryID, exitID, nodeGraph, blockIdx, smooth, gridSize, out);
}

void BuildPlatform::AddPath(Path* p) {
    pathList.push_back(engine::Ref<Path>(p));
}

bool BuildPlatform::is_occuped() const {
    const std::string& n = name();
    return !n.empty() && n.back() == 'B';
}

bool BuildPlatform::is_top_level() const {
    const std::string& n = name();
    return n.empty() || n.back() != '_';
}

namespace {

// No node within `steps` neighbour steps of `start` (itself included) holds a tower. A node without
// neighbour arrays leads no further. `mark`/`stamp` keep the walk from visiting a node twice without
// clearing anything between calls.
bool NoTowerWithin(const std::vector<NodeTD>& g, int start, int steps, std::vector<int>& mark, int stamp) {
    std::vector<int> ring{start}, next;
    mark[size_t(start)] = stamp;
    for (int depth = 0;; ++depth) {
        for (int id : ring) {
            if (g[size_t(id)].IsOccupied()) {
                return false;
            }
        }
        if (depth == steps) {
            return true;
        }
        next.clear();
        for (int id : ring) {
            const NodeTD& n = g[size_t(id)];
            if (!n.HasNeighbourArrays()) {
                continue;
            }
            for (int k = 0; k < n.neighbourCount; ++k) {
                const int m = n.neighbourNode[size_t(k)];
                if (m >= 0 && m < int(g.size()) && mark[size_t(m)] != stamp) {
                    mark[size_t(m)] = stamp;
                    next.push_back(m);
                }
            }
        }
        ring.swap(next);
    }
}

// A free node for a building that wants its whole 3 x 3 block interior (`wholeBlock`) or just its own
// cell, with `clearance` steps to the nearest tower; -1 when none.
int FreeNodeFor(BuildPlatform& p, bool wholeBlock, int clearance) {
    const std::vector<NodeTD>& g = p.GetNodeGraph();
    const int count = int(g.size());
    // Each candidate's own index serves as its stamp, and -1 is no index, so one array serves the
    // whole scan.
    std::vector<int> mark(g.size(), -1);
    std::vector<int> free;
    for (int i = 0; i < count; ++i) {
        const NodeTD& n = g[size_t(i)];
        if (!n.HasNeighbourArrays() || n.neighbourCount != NodeTD::kMaxNeighbours || n.IsOccupied() ||
            n.IsBlockedForTower()) {
            continue;
        }
        bool interior = true;
        for (int k = 0; k < n.neighbourCount && interior; ++k) {
            const int m = n.neighbourNode[size_t(k)];
            const NodeTD* nb = m >= 0 && m < count ? &g[size_t(m)] : nullptr;
            // On a full 10 x 10 grid the plain form accepts columns 1 to 8; with wholeBlock the
            // neighbours need eight neighbours too, which leaves columns 2 to 7.
            interior = nb && nb->HasNeighbourArrays() &&
                       (!wholeBlock || nb->neighbourCount == NodeTD::kMaxNeighbours);
        }
        // The route test searches paths, so it comes last.
        if (interior && NoTowerWithin(g, i, clearance, mark, i) && p.CheckForNode(i)) {
            free.push_back(i);
        }
    }
    if (free.empty()) {
        return -1;
    }
    return free[size_t(engine::Rand().Range(0, int(free.size())))];
}

} // namespace

int BuildPlatform::get_node_for_build_defence() {
    return FreeNodeFor(*this, false, 3);
}

int BuildPlatform::get_node_for_build_attack() {
    return FreeNodeFor(*this, true, 4);
}

} // namespace ZORV
