// Class-wide operations of paths: initialisation of the network, routes, shortest continuations, distances
// to the end, and re-routing after towers change a walkable platform.
#include <algorithm>

#include "map/astar.h"
#include "map/build_platform.h"
#include "map/path.h"
#include "map/path_walker.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace ZORV {

using engine::Vec3;

namespace {

// A null list means that nothing is ignored.
bool Contains(const std::vector<Path*>* list, const Path* p) {
    return list && std::find(list->begin(), list->end(), p) != list->end();
}

// A network needs no more steps than it has paths; more means a cycle that does not go through a loop
// path, and the walk stops there instead of running forever.
size_t StepLimit() {
    return Path::individualPathList.size() + 1;
}

// Depth-first search for one chain of unblocked paths that reaches an end. The ignore list is
// applied to continuations, not to the path the search starts from, and blocked entries are not
// consulted.
bool ValidRec(Path* p, const std::vector<Path*>* ignore, size_t depth) {
    if (!p || depth > StepLimit() || p->IsBlocked()) {
        return false;
    }
    if (p->IsEnd()) {
        return true;
    }
    for (auto& r : p->nextPath) {
        Path* q = r.get();
        if (q && !Contains(ignore, q) && ValidRec(q, ignore, depth + 1)) {
            return true;
        }
    }
    return false;
}

// Looks for a way around p by going backwards: first the other continuations of each predecessor,
// then the ways around that predecessor. If S leads to A and B, and A leads to C, then C has no
// sibling under A, but the step back to A finds B under S.
bool AltRec(Path* p, const std::vector<Path*>* ignore, size_t depth) {
    if (!p || p->IsStart() || depth > StepLimit()) {
        return false;
    }
    for (auto& pr : p->prevPath) {
        Path* prev = pr.get();
        if (!prev) {
            continue;
        }
        for (auto& qr : prev->nextPath) {
            Path* q = qr.get();
            // The cached flag and the entry block are cheap tests that spare the full walk below.
            if (!q || q == p || Contains(ignore, q) || !q->hasValidDestination || q->IsEntryBlocked(prev)) {
                continue;
            }
            // p is skipped as a sibling but not added to the ignore list, so a caller that wants
            // no route leading back through p must list it.
            if (Path::HasValidDestination(q, ignore)) {
                return true;
            }
        }
        if (AltRec(prev, ignore, depth + 1)) {
            return true;
        }
    }
    return false;
}

} // namespace

void Path::Init() {
    float grid = 1;
    if (engine::World* w = engine::World::Current()) {
        for (BuildPlatform* bp : w->FindAll<BuildPlatform>()) {
            if (bp->formatted) {
                // The first formatted platform decides the grid size for the whole scene.
                grid = bp->gridSize;
                break;
            }
        }
    }
    Init(grid);
}

void Path::Init(float gridSize) {
    individualPathList.clear();
    completePathList.clear();
    engine::World* w = engine::World::Current();
    if (!w) {
        return;
    }
    // Written as a negated comparison so that NaN, which fails every comparison, is replaced as
    // well.
    if (!(gridSize > 0)) {
        engine::LogWarning("Path.Init: grid size must be above 0, got ", gridSize, "; using 1");
        gridSize = 1;
    }
    for (BuildPlatform* bp : w->FindAll<BuildPlatform>()) {
        bp->pathList.clear();
        bp->walkable = false;
    }
    const std::vector<Path*> all = w->FindAll<Path>();
    // Resetting needs a loop of its own. InitLinks adds entries to the prevPath of other paths,
    // and clearing a path after a predecessor has linked to it would lose that link.
    for (Path* p : all) {
        p->prevPath.clear();
        p->blockedEntryPoint.clear();
        p->blockedSec.clear();
        p->cachedDistList.clear();
        p->hasValidDestination = true;
        p->nextShortestIdx = 0;
        p->nextShortestIdxBypass = 0;
    }
    for (Path* p : all) {
        p->InitLinks(gridSize);
        p->InitSections();
        p->UpdateDistance(false);
        p->UpdateDistance(true);
        individualPathList.push_back(engine::Ref<Path>(p));
    }
    // Starts can be told apart only when every path has been linked, as a start is a path nobody
    // names. In a ring without a loop path each one has a predecessor, so no route is recorded for
    // it.
    for (Path* p : all) {
        if (p->IsStart()) {
            p->SetupLinkRecursively({});
        }
    }
    // Comes last because it compares the routes just collected using the lengths cached above.
    UpdateDistToEndOnAllPath();
    if (AStar::EnableFlyingBypass()) {
        UpdateBypassRouteOnAllPath();
    }
}

// Takes the list by value, so each branch extends its own copy. S leading to A and B, which both
// lead to C, records S-A-C and S-B-C.
void Path::SetupLinkRecursively(std::vector<engine::Ref<Path>> list) {
    list.push_back(engine::Ref<Path>(this));
    if (!loop) {
        bool followed = false;
        for (auto& r : nextPath) {
            Path* next = r.get();
            if (!next || next == this) {
                continue;
            }
            if (std::find(list.begin(), list.end(), engine::Ref<Path>(next)) != list.end()) {
                engine::LogWarning("Path ", name(), ": the network turns back to ", next->name(),
                                   " without a loop path; the route ends here");
                continue;
            }
            followed = true;
            next->SetupLinkRecursively(list);
        }
        // The route is stored here only if no continuation was followed. A path whose
        // continuations all turn back thus still ends a route, while one turned-back branch beside
        // a followed one adds nothing.
        if (followed) {
            return;
        }
    }
    completePathList.push_back(std::move(list));
}

std::vector<Path*> Path::GetAllStartingPath() {
    std::vector<Path*> out;
    // Yields one entry per route, so a start with two routes appears twice.
    for (auto& route : completePathList) {
        if (!route.empty() && route.front()) {
            out.push_back(route.front().get());
        }
    }
    return out;
}

// Inputs: the routes of completePathList and the cached lengths. Output: the path after `path` on the
// shortest route through it; routes through a blocked path or entry count only when bypassing. The first
// route wins a tie.
Path* Path::GetNextShortestPath(Path* path, bool bypass) {
    const std::vector<engine::Ref<Path>>* best = nullptr;
    size_t bestJ = 0;
    float bestSum = 0;
    for (auto& route : completePathList) {
        size_t j = 0;
        // Routes are compared from this path onwards; what lies before it has already been walked
        // and does not count.
        while (j < route.size() && route[j].get() != path) {
            ++j;
        }
        if (j == route.size()) {
            continue;
        }
        const size_t start = j;
        float sum = 0;
        bool open = true;
        while (true) {
            const size_t next = j + 1;
            if (next >= route.size()) {
                break;
            }
            Path* pj = route[j].get();
            Path* pn = route[next].get();
            // Tests the paths ahead, not `path` itself, so a creep standing on a blocked path can
            // still be given a way on.
            if (!pj || !pn || (!bypass && (pn->IsBlocked() || pn->IsEntryBlocked(pj)))) {
                open = false;
                break;
            }
            const int idx = pj->NextIndexOf(pn);
            const bool branching = pj->HasBranchingPlatformEnd();
            if (branching) {
                sum += pj->GetDistance(false, idx, bypass);
            }
            sum += engine::Distance(pj->_GetLastWP(branching ? idx : 0), pn->GetFirstWP());
            int k = 0;
            if (pn->HasBranchingPlatformEnd() && next + 1 < route.size()) {
                k = pn->NextIndexOf(route[next + 1].get());
            }
            sum += pn->GetDistance(false, k, bypass);
            j = next;
        }
        // Without branching ends, a continuation 2 away with length 10 sums to 12 and beats one 1
        // away with length 12, which sums to 13.
        if (open && (!best || sum < bestSum)) {
            best = &route;
            bestJ = start;
            bestSum = sum;
        }
    }
    // Null covers two cases: no open route contains the path, or the path is the last one of the
    // best route.
    if (!best || bestJ + 1 >= best->size()) {
        return nullptr;
    }
    return (*best)[bestJ + 1].get();
}

// Expects blocks and cached lengths to be current, so it belongs after UpdateDistance on the paths
// that changed. The three passes build on each other: shortest continuations, then destination
// flags, then distances to the end.
void Path::UpdateDistToEndOnAllPath() {
    for (auto& r : individualPathList) {
        Path* p = r.get();
        // With one continuation or none there is nothing to choose and the index keeps the 0 set
        // by Init; a closed single continuation shows in hasValidDestination instead.
        if (!p || p->loop || p->nextPath.size() <= 1) {
            continue;
        }
        Path* s = GetNextShortestPath(p, false);
        const int i = s ? p->NextIndexOf(s) : -1;
        // Creeps are disturbed only when the choice really changes, since every one on the
        // branching platform has to search again.
        if (i != p->nextShortestIdx) {
            p->nextShortestIdx = i;
            p->UpdateCreepPathInBranchingPlatformEnd();
        }
    }
    // Every flag first, so that a distance never reads a continuation's flag from before this change.
    for (auto& r : individualPathList) {
        if (Path* p = r.get()) {
            p->hasValidDestination = HasValidDestination(p, nullptr);
        }
    }
    for (auto& r : individualPathList) {
        if (Path* p = r.get()) {
            p->cachedDistToEnd = p->CalculateDistToEnd();
        }
    }
}

// The flying counterpart: blocks are ignored and the straight lengths are compared, so the cached
// bypass lengths must be in place.
void Path::UpdateBypassRouteOnAllPath() {
    for (auto& r : individualPathList) {
        Path* p = r.get();
        if (!p || p->loop || p->nextPath.size() <= 1) {
            continue;
        }
        Path* s = GetNextShortestPath(p, true);
        p->nextShortestIdxBypass = s ? p->NextIndexOf(s) : -1;
    }
}

// Follows nextShortestIdx from path to path and adds lengths and gaps: a length of 10, a gap of 2
// and a final path of 5 give 17. A path without a destination or an open continuation gives
// infinity, and so does a cycle once the step limit is passed.
float Path::CalculateDistToEnd() {
    Path* cur = this;
    float d = 0;
    for (size_t step = 0; cur && step <= StepLimit(); ++step) {
        if (!cur->hasValidDestination) {
            return kInfinity;
        }
        d += cur->GetDistance(false, 0, false);
        if (cur->IsEnd()) {
            return d;
        }
        Path* next = cur->nextShortestIdx >= 0 ? cur->NextAt(cur->nextShortestIdx) : nullptr;
        if (!next) {
            return kInfinity;
        }
        d += engine::Distance(cur->_GetLastWP(0), next->GetFirstWP());
        cur = next;
    }
    return kInfinity;
}

// Walks the network with the present blocks and does not read the cached flag, which lets
// UpdateDistToEndOnAllPath use it to renew that flag.
bool Path::HasValidDestination(Path* path, const std::vector<Path*>* ignoreList) {
    return ValidRec(path, ignoreList, 0);
}

bool Path::HasAlternatePath(Path* path, const std::vector<Path*>* ignoreList) {
    return AltRec(path, ignoreList, 0);
}

// Inputs: the platform that changed and the tower that arrived (null when one left). State: the routes,
// blockedSec and branch entries of the concerned sections, and the cached length. Creeps in a concerned
// section re-route, or turn back when the way ahead is gone.
void Path::UpdatePlatformPath(BuildPlatform* platform, engine::ObjectRef tower) {
    engine::GameObject* t = tower.get();
    const bool built = t != nullptr;
    const Vec3 tpos = built ? t->transform().position() : Vec3{};
    const float grid = platform ? platform->gridSize : 1.0f;
    const bool nearRule = AStar::EnableDiagonal() || AStar::EnableSmoothing();
    // With a grid size of 2 a tower counts as near within 2.3 units, or within 3.5 when free
    // smoothing allows longer slanted legs.
    const float reach = grid * (AStar::EnableFreeSmoothing() ? 1.75f : 1.15f);

    auto touches = [&](const std::vector<Vec3>& route) {
        for (size_t a = 0; a < route.size(); ++a) {
            const Vec3 pa = route[a];
            if (pa == tpos) {
                return true;
            }
            // A slanted leg can be spoilt by a tower that stands on none of its points. On a grid
            // of 1, a leg from (0, 0) to (1, 1) passes a tower at (1, 0), whose distance of 1 from
            // the leg's start is below 1.15. Legs along one axis are not affected.
            if (nearRule && a + 1 < route.size() && pa.x != route[a + 1].x && pa.z != route[a + 1].z &&
                engine::Distance(pa, tpos) < reach) {
                return true;
            }
        }
        return false;
    };

    bool handled = false;
    const int last = int(wpSecList.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        WPSection& sec = wpSecList[size_t(i)];
        if (!sec.isPlatform || sec.platform.get() != platform) {
            continue;
        }
        // A new tower matters only to routes it touches, which saves searching the others. A
        // removed one may open a shorter way anywhere on the platform, so then every section on it
        // is searched again.
        if (built) {
            bool hit = false;
            if (sec.branch) {
                for (size_t k = 0; k < sec.wpListList.size() && !hit && !nextPath.empty(); ++k) {
                    hit = touches(sec.wpListList[k]);
                }
            } else {
                hit = touches(sec.wpList);
            }
            if (!hit) {
                continue;
            }
        }
        handled = true;
        sec.UpdatePlatformPath();

        bool branchOpen = false;
        if (i == last && HasBranchingPlatformEnd()) {
            for (auto& r : sec.wpListList) {
                branchOpen = branchOpen || !r.empty();
            }
        }
        // One open route is enough to keep the creeps of a branching end walking.
        if (branchOpen) {
            for (PathWalker* c : CreepsInSection(i)) {
                c->ForceAltPath();
            }
        } else if (sec.wpList.empty()) {
            // Creeps are collected first and turned afterwards, so that all are judged before the
            // first one reverses. Creeps that are already past this section are left alone.
            std::vector<PathWalker*> trapped;
            for (PathWalker* c : GetCreepOnPath()) {
                const int w = c->GetWPIdx();
                // A creep at index 0 is turned without a search; for the others the section is
                // asked whether a route remains for that unit.
                if (w <= i && (w == 0 || sec.GetPathForUnit(*c, true, -1).empty())) {
                    trapped.push_back(c);
                }
            }
            for (PathWalker* c : trapped) {
                c->Reverse();
            }
        } else {
            for (PathWalker* c : CreepsInSection(i)) {
                c->ForceAltPath();
            }
        }
    }
    if (handled) {
        // Renews the length of this path alone. Shortest continuations and distances to the end
        // still hold their old values until UpdateDistToEndOnAllPath runs.
        UpdateDistance(false);
    }
}

// Every section on this platform has to pass, as a path may cross the same platform more than
// once. A path that does not touch the platform passes at once.
bool Path::CheckForNode(BuildPlatform* platform, int nodeIdx) {
    for (const WPSection& sec : wpSecList) {
        if (sec.isPlatform && sec.platform.get() == platform && !sec.CheckForNode(nodeIdx)) {
            return false;
        }
    }
    return true;
}

bool Path::CheckForNodeAltPath(BuildPlatform* platform, int nodeIdx, const std::vector<Path*>& ignoreList) {
    for (const WPSection& sec : wpSecList) {
        // The search for an alternative is made only for a section that fails the plain check, and
        // the path is refused when both fail for the same section.
        if (sec.isPlatform && sec.platform.get() == platform && !sec.CheckForNode(nodeIdx) &&
            !sec.CheckForNodeAlt(nodeIdx, ignoreList)) {
            return false;
        }
    }
    return true;
}

} // namespace ZORV
