#pragma once
// One waypoint of a path: a plain point, a platform crossed along a searched route, or a platform at the
// end of a path that branches towards each next path.
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/math.h"

namespace ZORV {

class Path;
class PathWalker;
class BuildPlatform;

struct WPSection {
    Path* parentPath = nullptr;
    int index = 0;
    engine::ObjectRef wpT; // the waypoint marker (a platform's own object for platform sections)
    bool isPlatform = false;
    engine::Ref<BuildPlatform> platform;
    int pathID = 0;                         // not used
    std::vector<engine::Vec3> wpList;       // the route across the section
    std::vector<engine::Vec3> wpListBypass; // flying units: entry node and exit node
    int entryNodeID = -1, exitNodeID = -1;
    std::vector<std::vector<engine::Vec3>> wpListList; // branching: the route towards each next path
    std::vector<int> exitNodeIDList;                   // branching: exit node per next path
    bool branch = false;

    void InitPlain(Path* parent, int idx, engine::ObjectRef marker);
    void InitPlatform(Path* parent, int idx, engine::ObjectRef marker, BuildPlatform* p, engine::Vec3 entry,
                      engine::Vec3 exit);
    void InitBranching(Path* parent, int idx, engine::ObjectRef marker, BuildPlatform* p, engine::Vec3 entry,
                       const std::vector<engine::Vec3>& exits);

    engine::Vec3 GetMarkerPos() const;
    engine::Vec3 GetEntryPoint() const;
    engine::Vec3 GetExitPoint(int i = 0) const;
    std::vector<engine::Vec3> GetWaypointList(int nextPathIdx, bool bypass) const;

    // Searches the section's routes again and marks it (and each branch entry) blocked or open.
    void UpdatePlatformPath();
    int GetUnitNearestNodeID(const PathWalker& unit) const;
    std::vector<engine::Vec3> GetPathForUnit(const PathWalker& unit, bool toExit, int blockIdx) const;
    bool HasExitPath(const PathWalker& unit, int blockIdx) const;
    // Would the section keep a route with the node occupied?
    bool CheckForNode(int nodeIdx) const;
    bool CheckForNodeAlt(int nodeIdx, const std::vector<Path*>& ignoreList) const;

private:
    bool Search(int from, int to, int blockIdx, bool smooth, std::vector<engine::Vec3>& out) const;
};

} // namespace ZORV
