/*
 * Keeps the routes across one waypoint of a path and tells whether creeps could still get through
 * with one more node occupied. An Init method fixes the kind of section and its entry and exit
 * nodes; later the getters hand out stored points and UpdatePlatformPath searches the routes
 * again. Searches go through Search to the platform, and an empty list means no way across. That
 * result travels outwards: the section is marked blocked or open on the parent path, and a
 * branching one also tells each next path whether its entry is closed. The CheckFor methods leave
 * the stored routes alone.
 */
#include "map/wp_section.h"

#include <algorithm>

#include "map/build_platform.h"
#include "map/path.h"
#include "map/path_walker.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"

namespace ZORV {

using engine::Vec3;

namespace {

int NearestWalkableID(BuildPlatform* p, Vec3 point) {
    // The result is -1 when the platform is gone or no node is found, and callers pass that on as
    // an ordinary id.
    NodeTD* n = p ? p->GetNearestNode(point, 1) : nullptr;
    return n ? n->ID : -1;
}

Vec3 NodePos(BuildPlatform* p, int id, Vec3 fallback) {
    NodeTD* n = p ? p->GetNode(id) : nullptr;
    return n ? n->pos : fallback;
}

} // namespace

void WPSection::InitPlain(Path* parent, int idx, engine::ObjectRef marker) {
    parentPath = parent;
    index = idx;
    wpT = marker;
    isPlatform = false;
    branch = false;
    // Needs wpT set first. This is a snapshot: for plain sections GetWaypointList reads the marker
    // again instead.
    wpList.assign(1, GetMarkerPos());
}

void WPSection::InitPlatform(Path* parent, int idx, engine::ObjectRef marker, BuildPlatform* p, Vec3 entry,
                             Vec3 exit) {
    parentPath = parent;
    index = idx;
    wpT = marker;
    isPlatform = true;
    branch = false;
    platform = engine::Ref<BuildPlatform>(p);
    p->walkable = true;
    p->AddPath(parent);
    entryNodeID = NearestWalkableID(p, entry);
    exitNodeID = NearestWalkableID(p, exit);
    // Search reads the platform member, so the assignment above has to come first.
    Search(entryNodeID, exitNodeID, -1, true, wpList);
    // No search here: just the two end nodes, or the given points where no node was found.
    wpListBypass = {NodePos(p, entryNodeID, entry), NodePos(p, exitNodeID, exit)};
    if (wpList.empty()) {
        // No walkable cell, or no way across: creeps must not count on this section.
        parentPath->AddBlockSec(index);
    }
}

void WPSection::InitBranching(Path* parent, int idx, engine::ObjectRef marker, BuildPlatform* p, Vec3 entry,
                              const std::vector<Vec3>& exits) {
    parentPath = parent;
    index = idx;
    wpT = marker;
    isPlatform = true;
    branch = true;
    platform = engine::Ref<BuildPlatform>(p);
    p->walkable = true;
    p->AddPath(parent);
    entryNodeID = NearestWalkableID(p, entry);
    const Vec3 entryPos = NodePos(p, entryNodeID, entry);
    exitNodeIDList.clear();
    wpListList.clear();
    bool open = false;
    int nearestExit = -1;
    float nearestD = 0;
    for (size_t k = 0; k < exits.size(); ++k) {
        // The index k ties exitNodeIDList, wpListList and NextAt together, so an exit without a
        // node or a route still takes its slot.
        const int id = NearestWalkableID(p, exits[k]);
        exitNodeIDList.push_back(id);
        wpListList.emplace_back();
        Search(entryNodeID, id, -1, true, wpListList.back());
        Path* next = parentPath->NextAt(int(k));
        if (wpListList.back().empty()) {
            if (next) {
                next->AddBlockedEntry(parentPath);
            }
        } else {
            open = true;
        }
        // Straight-line distance, whether or not the exit has a route. A tie keeps the earlier
        // exit: distances 5, 3, 3 pick index 1.
        const float d = engine::Distance(NodePos(p, id, exits[k]), entryPos);
        if (nearestExit < 0 || d < nearestD) {
            nearestExit = int(k);
            nearestD = d;
        }
    }
    wpList.clear();
    wpListBypass = {entryPos};
    if (nearestExit >= 0) {
        wpListBypass.push_back(NodePos(p, exitNodeIDList[size_t(nearestExit)], exits[size_t(nearestExit)]));
    }
    // One open exit keeps the section open; an empty exit list counts as blocked.
    if (!open) {
        parentPath->AddBlockSec(index);
    }
}

Vec3 WPSection::GetMarkerPos() const {
    engine::GameObject* m = wpT.get();
    return m ? m->transform().position() : Vec3{};
}

Vec3 WPSection::GetEntryPoint() const {
    if (isPlatform) {
        return NodePos(platform.get(), entryNodeID, GetMarkerPos());
    }
    return GetMarkerPos();
}

Vec3 WPSection::GetExitPoint(int i) const {
    if (!isPlatform) {
        return GetMarkerPos();
    }
    if (branch) {
        if (exitNodeIDList.empty()) {
            return GetMarkerPos();
        }
        // Clamps instead of failing: with three exits, -1 gives exit 0 and 5 gives exit 2.
        const size_t k = std::min(size_t(std::max(i, 0)), exitNodeIDList.size() - 1);
        return NodePos(platform.get(), exitNodeIDList[k], GetMarkerPos());
    }
    return NodePos(platform.get(), exitNodeID, GetMarkerPos());
}

std::vector<Vec3> WPSection::GetWaypointList(int nextPathIdx, bool bypass) const {
    if (!isPlatform) {
        return {GetMarkerPos()};
    }
    if (bypass) {
        return wpListBypass;
    }
    if (branch) {
        // A negative index means the first route, but one past the end gives an empty list, unlike
        // the clamp in GetExitPoint.
        const size_t k = size_t(std::max(nextPathIdx, 0));
        return k < wpListList.size() ? wpListList[k] : std::vector<Vec3>{};
    }
    return wpList;
}

bool WPSection::Search(int from, int to, int blockIdx, bool smooth, std::vector<Vec3>& out) const {
    BuildPlatform* p = platform.get();
    if (!p) {
        // Cleared so that an old route in out cannot pass for a result; callers test for
        // emptiness.
        out.clear();
        return false;
    }
    return p->searchPath(from, to, blockIdx, smooth, out);
}

void WPSection::UpdatePlatformPath() {
    if (branch) {
        bool open = false;
        for (size_t k = 0; k < exitNodeIDList.size(); ++k) {
            Search(entryNodeID, exitNodeIDList[k], -1, true, wpListList[k]);
            Path* next = parentPath->NextAt(int(k));
            if (!wpListList[k].empty()) {
                open = true;
                if (next) {
                    next->RemoveBlockedEntry(parentPath);
                }
            } else if (next) {
                next->AddBlockedEntry(parentPath);
            }
        }
        if (open) {
            parentPath->RemoveBlockSec(index);
        } else {
            parentPath->AddBlockSec(index);
        }
    } else {
        Search(entryNodeID, exitNodeID, -1, true, wpList);
        if (wpList.empty()) {
            parentPath->AddBlockSec(index);
        } else {
            parentPath->RemoveBlockSec(index);
        }
    }
    // Comes last, once the routes and the blocked marks are both up to date.
    parentPath->UpdateDistance(false);
}

// Takes the nodes at the two ends of the creep's current leg and returns the one nearer to the
// creep, the target on a tie. With the target 2 away and the last point 3 away, the target's node
// wins.
int WPSection::GetUnitNearestNodeID(const PathWalker& unit) const {
    BuildPlatform* p = platform.get();
    if (!p) {
        return -1;
    }
    NodeTD* cur = p->GetNearestNode(unit.GetTargetPos(), 1);
    NodeTD* last = p->GetNearestNode(unit.GetLastTargetPos(), 1);
    if (!cur || !last) {
        return cur ? cur->ID : (last ? last->ID : -1);
    }
    const Vec3 at = unit.GetWalkerPosition();
    return engine::Distance(cur->pos, at) <= engine::Distance(last->pos, at) ? cur->ID : last->ID;
}

std::vector<Vec3> WPSection::GetPathForUnit(const PathWalker& unit, bool toExit, int blockIdx) const {
    std::vector<Vec3> out;
    int target = entryNodeID;
    if (toExit) {
        if (branch) {
            // A negative nextShortestIdx falls back to the first exit; one past the list leaves no
            // target.
            const size_t k = size_t(std::max(parentPath->nextShortestIdx, 0));
            target = k < exitNodeIDList.size() ? exitNodeIDList[k] : -1;
        } else {
            target = exitNodeID;
        }
    }
    Search(GetUnitNearestNodeID(unit), target, blockIdx, true, out);
    return out;
}

bool WPSection::HasExitPath(const PathWalker& unit, int blockIdx) const {
    if (branch) {
        return true;
    }
    std::vector<Vec3> route;
    const int from = GetUnitNearestNodeID(unit);
    // Either end will do as a way out. The route itself is thrown away, so it is searched without
    // smoothing.
    return Search(from, entryNodeID, blockIdx, false, route) ||
           Search(from, exitNodeID, blockIdx, false, route);
}

bool WPSection::CheckForNode(int nodeIdx) const {
    std::vector<Vec3> route;
    if (branch) {
        if (nodeIdx == entryNodeID) {
            return false;
        }
        for (size_t k = 0; k < exitNodeIDList.size(); ++k) {
            if (exitNodeIDList[k] == nodeIdx) {
                // Occupying an exit node closes that exit only, so the others still get their
                // chance.
                continue;
            }
            Path* next = parentPath->NextAt(int(k));
            if (Search(entryNodeID, exitNodeIDList[k], nodeIdx, false, route) && next &&
                next->hasValidDestination) {
                return true;
            }
        }
        return false;
    }
    if (nodeIdx == entryNodeID || nodeIdx == exitNodeID) {
        return false;
    }
    return Search(entryNodeID, exitNodeID, nodeIdx, false, route);
}

// Judges a node that may close this section: the path needs an alternative, and creeps must not be
// shut in between this section and one already blocked.
bool WPSection::CheckForNodeAlt(int nodeIdx, const std::vector<Path*>& ignoreList) const {
    Path* parent = parentPath;
    if (!Path::HasAlternatePath(parent, &ignoreList)) {
        return false;
    }
    const std::vector<PathWalker*> creeps = parent->GetCreepOnPath();
    if (creeps.empty() || !parent->IsBlocked()) {
        return true;
    }
    // Picks the blocked section b to test against. With sections 3 and 7 blocked, index 1 gives 3,
    // index 9 gives 7, and index 5 returns true below. The list must not be empty here, as lo and
    // hi are dereferenced.
    const auto [lo, hi] = std::minmax_element(parent->blockedSec.begin(), parent->blockedSec.end());
    int b;
    if (parent->blockedSec.size() == 1) {
        b = *lo;
    } else if (index <= *lo) {
        b = *lo;
    } else if (index >= *hi) {
        b = *hi;
    } else {
        return true;
    }
    const WPSection* secB = parent->GetWpSec(b);
    for (PathWalker* c : creeps) {
        const int w = c->GetWPIdx();
        if (b == index) {
            if (w == index && !HasExitPath(*c, nodeIdx)) {
                return false;
            }
        } else if (b < index) {
            // With b = 2 and index = 5, a creep in 3 or 4 would be shut in. One in 5 must reach
            // the exit, one in 2 must get back to its entry, and those in 1 or 6 are not affected.
            if (w > b && w < index) {
                return false;
            }
            if (w == index && GetPathForUnit(*c, true, nodeIdx).empty()) {
                return false;
            }
            // The tried node belongs to this section, so the search in b gets -1 instead.
            if (w == b && (!secB || secB->GetPathForUnit(*c, false, -1).empty())) {
                return false;
            }
        } else {
            // The mirror case, b ahead: creeps here must get back to the entry, and creeps in b
            // must get on to its exit.
            if (w > index && w < b) {
                return false;
            }
            if (w == index && GetPathForUnit(*c, false, nodeIdx).empty()) {
                return false;
            }
            if (w == b && (!secB || secB->GetPathForUnit(*c, true, -1).empty())) {
                return false;
            }
        }
    }
    return true;
}

} // namespace ZORV
