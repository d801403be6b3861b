#pragma once
// One cell of a build platform: a node of the platform's search graph.
#include <array>
#include <cstdint>

#include "platform/engine/handle.h"
#include "platform/engine/math.h"

namespace ZORV {

enum class _ListStateTD : uint8_t { Unassigned = 0, Open = 1, Close = 2 };

// Laid out in two cache lines for the search: the first holds what it reads of every node it meets (the
// blocking flags and the position), the second the neighbour arrays read when the node is expanded. The
// running search keeps its scores in dense arrays of its own; the score fields here are the record's.
struct alignas(64) NodeTD {
    static constexpr int kMaxNeighbours = 8;

    int8_t neighbourCount = 0;
    bool walkable = true;
    bool occupied = false;       // a tower stands here (see SetTower)
    bool occupiedByMine = false; // mines let creeps walk over them, every other tower blocks the cell
    _ListStateTD listState = _ListStateTD::Unassigned;
    bool blockedForTower = false;
    bool hasNeighbours = false; // a node that is not walkable has no neighbour arrays
    float scoreG = 0, scoreH = 0, scoreF = 0;
    int parent = -1; // search back-link, a node ID
    engine::Vec3 pos;
    int ID = 0; // index in the platform's node array
    engine::ObjectRef occupiedTower;
    // For the step to neighbour k, bit j of byte k is set when neighbour j is one of the cells the step
    // passes between (a diagonal step squeezes past them). Found when the graph is linked, for the grid
    // size kept beside it; a search with another grid size, or a node made otherwise, works them out anew.
    std::array<uint8_t, kMaxNeighbours> cornerMask{};
    float cornerGrid = 0; // grid size cornerMask was found for, 0 when never

    // Adjacent node IDs of the same graph, with the horizontal distance to each.
    alignas(64) std::array<int, kMaxNeighbours> neighbourNode{};
    std::array<float, kMaxNeighbours> neighbourCost{};

    bool IsOccupied() const { return occupied; }
    bool IsBlocked() const { return !walkable || (occupied && !occupiedByMine); }
    bool IsBlockedForTower() const { return !walkable || blockedForTower; }
    // Refuses (and logs "Node has been occupied!") when a tower already stands here.
    bool SetTower(engine::ObjectRef tower, bool isMine = false);
    void ClearTower();
    engine::Vec3 GetPos() const { return pos; }
    engine::ObjectRef GetTower() const { return occupiedTower; }
    void SetWalkable(bool w) { walkable = w; }
    bool IsWalkable() const { return walkable; }
    void SetBlockedForTower(bool b) { blockedForTower = b; }
    bool HasNeighbourArrays() const { return hasNeighbours; }
    void SetNeighbourArrays(bool has) {
        hasNeighbours = has;
        if (!has) {
            neighbourCount = 0;
        }
    }
};

static_assert(sizeof(NodeTD) == 128, "a node is two cache lines");

} // namespace ZORV
