#pragma once
// A build platform: a flat rectangle of square cells on which towers stand and across which creeps may walk.
#include <functional>
#include <string>
#include <vector>

#include "map/node_td.h"
#include "platform/engine/component.h"

namespace ZORV {

class Path;

class BuildPlatform : public engine::Component {
    ZORV_COMPONENT(BuildPlatform)
public:
    std::vector<int> unavailablePrefabIDList; // tower prototypes that may not be built here
    engine::Vec2 size;                        // cells along local x and y, set by formatting
    bool walkable = false;                    // creeps walk across (a platform waypoint of some path)
    std::vector<engine::Ref<Path>> pathList;  // paths with a section on this platform
    engine::Transform* thisT = nullptr;
    bool formatted = false;
    std::vector<NodeTD> nodeGraph;
    bool GizmoShowNodes = true;
    float gridSize = 1; // cell size the graph was made with
    // What the platform's texture should show once formatted to the grid.
    engine::Vec2 textureOffset;
    engine::Vec2 textureScale{1, 1};

    // Called when a platform starts and is not formatted yet; the tower manager installs it, since it owns
    // the grid size of the level.
    static inline std::function<void(BuildPlatform&)> formatRequest;

    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;

    // Once per platform: flat rotation, a whole number of cells, the node graph. gridSize must be above 0.
    void Format(float gridSize, bool autoAdjustTextureToGrid);
    void GenerateGraph(float gridSize);
    void SingleNodePlatform();

    engine::Vec3 GetPos() const;
    engine::Quat GetRot() const;
    // The centre of the cell under a world point.
    engine::Vec3 GetTilePos(engine::Vec3 hitPos, float gridSize) const;

    std::vector<NodeTD>& GetNodeGraph() { return nodeGraph; }
    void OverrideNodeGraph(std::vector<NodeTD> graph) { nodeGraph = std::move(graph); }
    NodeTD* GetNode(int idx);
    NodeTD* GetNearestNode(engine::Vec3 p, int searchMode);

    // Puts a tower on a free node and re-routes one frame later; false (nothing changes) when the node is
    // missing or already holds a tower.
    bool BuildTower(int nodeIdx, engine::ObjectRef tower, bool isMine = false);
    void RemoveTower(int nodeIdx);
    // Walkable platforms only: one frame later every path of this platform re-routes, then the distances
    // to the end are refreshed. A null tower means a tower left.
    void UpdatePath(engine::ObjectRef tower);
    // May a tower stand on the node without cutting the creeps off?
    bool CheckForNode(int nodeIdx);
    std::vector<engine::Vec3> searchPath(int entryID, int exitID, int blockIdx, bool smooth);
    bool searchPath(int entryID, int exitID, int blockIdx, bool smooth, std::vector<engine::Vec3>& out);
    void AddPath(Path* p);

    bool is_occuped() const;   // the object name ends with "B"
    bool is_top_level() const; // the object name does not end with "_"

    // Free nodes for the computer opponent's buildings, or -1; one picked at random among those that
    // qualify. A defence tower needs an interior cell (8 neighbours) with no tower within 3 neighbour
    // steps; an attack building a cell whose 3 x 3 block is interior and no tower within 4 steps. Cells
    // marked no-build, cells beside a cell without neighbour arrays and cells whose tower would cut a
    // creep route never qualify.
    int get_node_for_build_defence();
    int get_node_for_build_attack();

private:
    engine::Routine RerouteNextFrame(engine::ObjectRef tower);
};

} // namespace ZORV
