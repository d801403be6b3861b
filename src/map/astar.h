#pragma once
// Path search over a platform's node graph, and the optional scene object holding its settings.
#include <array>
#include <cstdint>
#include <vector>

#include "map/node_td.h"
#include "platform/engine/component.h"
#include "platform/engine/singleton.h"

namespace ZORV {

class BuildPlatform;

enum class _Smoothing { None = 0, Diagonal = 1, Free = 2 };

class AStar : public engine::Component {
    ZORV_COMPONENT(AStar)
public:
    bool flyingBypass = true;      // flying units skip platform routes
    bool diagonalNeighbour = true; // nodes connect diagonally
    _Smoothing pSmoothing = _Smoothing::None;

    static inline engine::Singleton<AStar> instance;

    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override { instance.Set(this); }
    void OnDestroy() override { instance.Release(this); }

    // Settings as the game asks for them; a scene without settings object flies over platforms, connects
    // diagonally and does not smooth.
    static bool EnableFlyingBypass();
    static bool EnableDiagonal();
    static bool EnableSmoothing();
    static bool EnableDiagonalSmoothing();
    static bool EnableFreeSmoothing();

    // Nodes of a formatted platform, row by row along its local y, columns along its local x; walkability
    // from the colliders over each cell.
    // Cells along either side of one platform's grid; larger platforms are cut to it with a warning.
    static constexpr int kMaxPlatformCells = 256;
    static std::vector<NodeTD> GenerateNode(BuildPlatform& platform, float gridSize, float heightOffset);
    // Neighbour arrays of a grid of `columns` x `rows` nodes (walkable nodes only): the surrounding cells
    // closer than 1.5 grid (diagonals on) or 1.1 grid (off), in ID order.
    static void LinkNeighbours(std::vector<NodeTD>& graph, int columns, int rows, float gridSize,
                               bool diagonal);
    // Nearest node in 3D; mode 0 every node, 1 walkable only, 2 not walkable only; first in ID order on a
    // tie.
    static NodeTD* GetNearestNode(engine::Vec3 p, std::vector<NodeTD>& graph, int searchMode);

    // For each neighbour k of `n`, the neighbour slots a diagonal step to k passes between (bit j for slot
    // j): the other neighbours closer than 1.1 grid to k. Zero for a straight step.
    static std::array<uint8_t, NodeTD::kMaxNeighbours>
    CornerMasks(const NodeTD& n, const std::vector<NodeTD>& graph, float gridSize);

    // The route from start to end as positions, start first; empty when the start is blocked or nothing
    // connects them. `blockN` (may be null) counts as not walkable meanwhile. The nodes' search fields are
    // left unassigned: the running search keeps its state apart. `gridSize` is the one the graph was
    // linked with (a platform's own).
    static std::vector<engine::Vec3> Search(NodeTD* startN, NodeTD* endN, std::vector<NodeTD>& graph,
                                            NodeTD* blockN, bool smoothing, float gridSize);
    // The same into `out` (cleared first); the search's arrays and open list are reused, so a warm search
    // allocates nothing. Returns whether a route was found.
    static bool Search(int startID, int endID, std::vector<NodeTD>& graph, int blockID, bool smoothing,
                       float gridSize, std::vector<engine::Vec3>& out);
    static void ResetGraph(std::vector<NodeTD>& graph);

    static float GetHorizontalDistance(engine::Vec3 a, engine::Vec3 b);
    static bool IsDiagonallyBlocked(const NodeTD& src, const NodeTD& tgt, const std::vector<NodeTD>& graph,
                                    float gridSize);
    static bool IsDiagonallyBlocked(const NodeTD& src, const NodeTD& tgt, const std::vector<NodeTD>& graph,
                                    float gridSize, bool diagonal);

    static std::vector<engine::Vec3> PathSmoothingFree(std::vector<engine::Vec3> points, bool reverse,
                                                       float gridSize);
    // Cuts corners of a node chain whose two corner cells are walkable and free.
    static std::vector<engine::Vec3> PathSmoothing(const std::vector<int>& chain,
                                                   const std::vector<NodeTD>& graph);
    static std::vector<engine::Vec3>& ResamplePath(std::vector<engine::Vec3>& points, float gridSize);
};

} // namespace ZORV
