#pragma once
// A waypoint path of one map. Paths name their continuations and so form a network with branches, merges
// and loops; platform waypoints are crossed along routes searched on the platform's nodes.
#include <limits>
#include <string>
#include <vector>

#include "map/wp_section.h"
#include "platform/engine/component.h"

namespace ZORV {

class BuildPlatform;
class PathWalker;

class Path : public engine::Component {
    ZORV_COMPONENT(Path)
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    std::vector<engine::ObjectRef> waypointTList; // markers in walking order
    std::vector<engine::Ref<Path>> nextPath;      // continuations at the last waypoint
    bool loop = false;                            // walking past the end starts again; nextPath ignored
    bool warpToStart = false;                     // with loop: put back at the first waypoint
    float dynamicOffset = 0;                      // largest sideways offset; <= 0.45 grid after Init
    int level = 0;                                // branch rule: 0 random, odd nextPath[1], even nextPath[0]

    std::vector<engine::Ref<Path>> prevPath; // every path naming this one in its nextPath
    std::vector<bool> blockedEntryPoint;     // parallel to prevPath: entry from it currently blocked
    std::vector<int> blockedSec;             // platform sections without a route, each once
    bool hasValidDestination = true;
    int nextShortestIdx = 0;       // -1 when no continuation is open
    int nextShortestIdxBypass = 0; // the same for flying units
    std::vector<WPSection> wpSecList;
    float cachedDistance = 0;
    float cachedDistanceBypass = 0;
    std::vector<float> cachedDistList; // branching end: length towards each next path
    float cachedDistToEnd = 0;

    bool showGizmo = true;
    engine::Color gizmoColor{0, 0, 1, 1};
    float pointRadius = 0.1f;

    // Every path of the scene, and every route from a start path to an end (or to where a loop closes).
    static inline std::vector<engine::Ref<Path>> individualPathList;
    static inline std::vector<std::vector<engine::Ref<Path>>> completePathList;

    void VisitFields(engine::FieldVisitor& v) override;

    // ---- class-wide ----
    // Initialises every path of the scene: links, sections, routes, distances. Platforms must be formatted.
    static void Init(float gridSize);
    // The same with the grid size the scene's platforms were formatted with (1 when none is).
    static void Init();
    static std::vector<Path*> GetAllStartingPath();
    static const std::vector<std::vector<engine::Ref<Path>>>& GetCompletePathList() {
        return completePathList;
    }
    static void UpdateDistToEndOnAllPath();
    static void UpdateBypassRouteOnAllPath();
    // The continuation of `path` on the shortest open route (every route when bypassing), or null.
    static Path* GetNextShortestPath(Path* path, bool bypass);
    static bool HasValidDestination(Path* path, const std::vector<Path*>* ignoreList);
    static bool HasAlternatePath(Path* path, const std::vector<Path*>* ignoreList);

    // ---- per path ----
    void FillWP(); // markers from the child objects, in order
    engine::Vec3 GetSpawnPoint() const;
    int GetWPCount() const { return int(wpSecList.size()); }
    WPSection* GetWpSec(int idx);
    std::vector<engine::Vec3> GetWP(int idx, bool bypass) const;
    // The same points into `out` (its content replaced), so walkers can reuse one buffer.
    void GetWP(int idx, bool bypass, std::vector<engine::Vec3>& out) const;
    engine::Vec3 GetFirstWP() const;
    engine::Vec3 _GetLastWP(int idx) const;
    engine::Vec3 GetLastWP(int idx) const { return _GetLastWP(idx); }
    // The path a creep takes at the end of this one: by `level` or at random, falling back to the shortest
    // open continuation when that choice is closed.
    Path* GetNextShortestPath();
    Path* GetNextShortestPathFlying();
    float GetDistance(bool recalculate, int nextPathIdx = -1, bool bypass = false);
    float GetDistanceToEnd(bool recalculate);
    void UpdateDistance(bool bypass);

    bool IsStart() const { return prevPath.empty(); }
    bool IsEnd() const { return loop || nextPath.empty(); }
    bool IsBlocked() const { return !blockedSec.empty(); }
    bool IsEntryBlocked(const Path* prevP) const;
    bool HasBranchingPlatformEnd() const;
    bool is_top_level() const; // the object name ends with "_": a path of the enemy's map

    // `creep` must be a component as well; the path holds it by handle.
    void OnCreepEnter(PathWalker* creep);
    void OnCreepExit(PathWalker* creep);
    // Creeps still alive on this path, in the order they entered.
    std::vector<PathWalker*> GetCreepOnPath() const;

    void AddBlockSec(int idx);
    void RemoveBlockSec(int idx);
    bool IsSecBlocked(int idx) const;
    void AddBlockedEntry(const Path* prevP);
    void RemoveBlockedEntry(const Path* prevP);

    // A tower arrived on (`tower` set) or left (`tower` null) the platform: re-search the sections it
    // concerns and re-route or turn back the creeps in them.
    void UpdatePlatformPath(BuildPlatform* platform, engine::ObjectRef tower);
    bool CheckForNode(BuildPlatform* platform, int nodeIdx);
    bool CheckForNodeAltPath(BuildPlatform* platform, int nodeIdx, const std::vector<Path*>& ignoreList);

    // The whole walking route of this path, for drawing.
    std::vector<engine::Vec3> GetAllWaypointList() const;

    // Index of `p` in nextPath, or -1.
    int NextIndexOf(const Path* p) const;
    // nextPath[i] with a negative index read as 0; null when there is none.
    Path* NextAt(int i) const;

private:
    struct CreepEntry {
        engine::Ref<engine::Component> ref;
        PathWalker* walker = nullptr;
    };
    std::vector<CreepEntry> creepOnPath;
    static constexpr int kSweepEvery = 32;
    int exitsSinceSweep_ = 0;

    void InitLinks(float gridSize);
    void InitSections();
    void SetupLinkRecursively(std::vector<engine::Ref<Path>> list);
    float CalculateDistToEnd();
    void UpdateCreepPathInBranchingPlatformEnd();
    std::vector<PathWalker*> CreepsInSection(int idx) const;
};

} // namespace ZORV
