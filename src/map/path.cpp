/*
 * Holds the per-path half of the path network: it turns a path's markers into sections, hands out
 * their points, measures their length and keeps the lists of creeps, blocked sections and blocked
 * entries. InitLinks has to run before InitSections, which dereferences the continuations that
 * InitLinks has stripped of empty references, and UpdateDistance needs the finished sections.
 * After that the cached lengths and nextShortestIdx are what the getters answer from, so they are
 * as fresh as the last update. Indices into nextPath, a branching section's wpListList and
 * cachedDistList all mean the same continuation.
 */
#include "map/path.h"

#include <algorithm>

#include "core/zorv.h"
#include "map/astar.h"
#include "map/build_platform.h"
#include "map/path_walker.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace ZORV {

using engine::Vec3;

namespace {

// Gives 0 for an empty list and for a single point, so a section without a route adds no length.
float PolylineLength(const std::vector<Vec3>& pts) {
    float d = 0;
    for (size_t i = 1; i < pts.size(); ++i) {
        d += engine::Distance(pts[i - 1], pts[i]);
    }
    return d;
}

} // namespace

// Covers the authored settings; links, sections and cached lengths are left out because Init works
// them out again.
void Path::VisitFields(engine::FieldVisitor& v) {
    v.Field("waypointTList", waypointTList);
    v.Field("nextPath", nextPath);
    v.Field("loop", loop);
    v.Field("warpToStart", warpToStart);
    v.Field("dynamicOffset", dynamicOffset);
    v.Field("level", level);
    v.Field("showGizmo", showGizmo);
    v.Field("gizmoColor", gizmoColor);
    v.Field("pointRadius", pointRadius);
}

// Replaces the marker list, but existing sections keep their old markers until InitSections runs
// again.
void Path::FillWP() {
    waypointTList.clear();
    for (engine::GameObject* c : gameObject().children()) {
        waypointTList.push_back(c->ref());
    }
}

// Writes into the prevPath lists of other paths, so those lists of the whole scene must be cleared
// before the first path is linked.
void Path::InitLinks(float gridSize) {
    // With a grid size of 2 the offset is capped at 0.9. The cap overwrites the field, so a later
    // run with a larger grid does not bring the old value back.
    dynamicOffset = std::min(dynamicOffset, 0.45f * gridSize);
    if (loop) {
        return;
    }
    std::erase_if(nextPath, [](const engine::Ref<Path>& r) { return !r; });
    for (auto& r : nextPath) {
        // The two lists grow together, as blockedEntryPoint is read by the index found in
        // prevPath. A path that names the same continuation twice gets two entries.
        r->prevPath.push_back(engine::Ref<Path>(this));
        r->blockedEntryPoint.push_back(false);
    }
}

void Path::InitSections() {
    std::erase_if(waypointTList, [](const engine::ObjectRef& r) { return !r; });
    const int count = int(waypointTList.size());
    // Every section starts afresh here, so pointers obtained from GetWpSec do not survive a second
    // run.
    wpSecList.assign(size_t(count), WPSection{});
    for (int i = 0; i < count; ++i) {
        engine::GameObject* m = waypointTList[size_t(i)].get();
        BuildPlatform* platform =
            m->layer() == ZORV::GetLayerPlatform() ? m->GetComponent<BuildPlatform>() : nullptr;
        WPSection& sec = wpSecList[size_t(i)];
        // Crossing a platform needs a marker on either side to enter from and leave to. A platform
        // as first marker therefore becomes a plain point, as does one at the end of a path that
        // loops or has no continuation.
        if (platform && i > 0 && i < count - 1) {
            sec.InitPlatform(this, i, m->ref(), platform,
                             waypointTList[size_t(i - 1)]->transform().position(),
                             waypointTList[size_t(i + 1)]->transform().position());
        } else if (platform && i > 0 && i == count - 1 && !loop && !nextPath.empty()) {
            // One exit for each continuation, in nextPath order, even when there is just one.
            // GetFirstWP reads the markers and not the sections, since the following path may not
            // have built its sections yet.
            std::vector<Vec3> exits;
            for (auto& r : nextPath) {
                exits.push_back(r->GetFirstWP());
            }
            sec.InitBranching(this, i, m->ref(), platform,
                              waypointTList[size_t(i - 1)]->transform().position(), exits);
        } else {
            sec.InitPlain(this, i, m->ref());
        }
    }
}

Vec3 Path::GetSpawnPoint() const {
    // Before the sections exist the first marker stands in for the entry point.
    return wpSecList.empty() ? GetFirstWP() : wpSecList.front().GetEntryPoint();
}

WPSection* Path::GetWpSec(int idx) {
    return idx >= 0 && idx < int(wpSecList.size()) ? &wpSecList[size_t(idx)] : nullptr;
}

std::vector<Vec3> Path::GetWP(int idx, bool bypass) const {
    std::vector<Vec3> out;
    GetWP(idx, bypass, out);
    return out;
}

// The choice of GetWaypointList, read from the section's lists in place.
void Path::GetWP(int idx, bool bypass, std::vector<Vec3>& out) const {
    // Cleared before the range check, so a bad index leaves the caller's reused buffer empty and
    // not filled with the previous section's points.
    out.clear();
    if (idx < 0 || idx >= int(wpSecList.size())) {
        return;
    }
    const WPSection& sec = wpSecList[size_t(idx)];
    if (!sec.isPlatform) {
        out.push_back(sec.GetMarkerPos());
        return;
    }
    const std::vector<Vec3>* list = &sec.wpList;
    if (bypass) {
        list = &sec.wpListBypass;
    } else if (sec.branch) {
        // An index of -1 (no open continuation) is read as route 0, as NextAt does.
        const size_t k = size_t(std::max(nextShortestIdx, 0));
        if (k >= sec.wpListList.size()) {
            return;
        }
        list = &sec.wpListList[k];
    }
    out.insert(out.end(), list->begin(), list->end());
}

Vec3 Path::GetFirstWP() const {
    // Skips empty markers, because it can be called on a path whose InitSections has not yet
    // removed them. Without one marker left the result is the origin.
    for (auto& r : waypointTList) {
        if (engine::GameObject* m = r.get()) {
            return m->transform().position();
        }
    }
    return Vec3{};
}

Vec3 Path::_GetLastWP(int idx) const {
    // The index matters just for a branching end, where each continuation leaves the platform at
    // its own exit; otherwise the last marker that still exists is the answer.
    if (HasBranchingPlatformEnd()) {
        return wpSecList.back().GetExitPoint(idx);
    }
    for (auto it = waypointTList.rbegin(); it != waypointTList.rend(); ++it) {
        if (engine::GameObject* m = it->get()) {
            return m->transform().position();
        }
    }
    return Vec3{};
}

Path* Path::GetNextShortestPath() {
    const int count = int(nextPath.size());
    if (count == 0) {
        return nullptr;
    }
    // Level 3 gives index 1 and level 4 gives index 0; with a single continuation the clamp turns
    // 1 into 0. At level 0 each call draws again, so two calls in a row may name different paths.
    const int idx = level != 0 ? std::min(level & 1, count - 1) : engine::Rand().Range(0, count);
    Path* choice = nextPath[size_t(idx)].get();
    // Level parity or chance may point into a closed continuation while another is open; walking into it
    // would leave the creep without points, so take the open shortest one instead.
    const bool closed =
        !choice || choice->IsBlocked() || choice->IsEntryBlocked(this) || !choice->hasValidDestination;
    // When nextShortestIdx is -1 there is nothing better to offer and the closed choice is
    // returned as it is, so callers must be ready for null.
    if (closed && nextShortestIdx >= 0 && nextShortestIdx < count) {
        choice = nextPath[size_t(nextShortestIdx)].get();
    }
    return choice;
}

Path* Path::GetNextShortestPathFlying() {
    return NextAt(nextShortestIdxBypass);
}

// A negative nextPathIdx stands for the shortest continuation. The index is ignored when bypassing
// and on paths without a branching end; on a branching end an index outside the list gives
// infinity.
float Path::GetDistance(bool recalculate, int nextPathIdx, bool bypass) {
    if (recalculate) {
        UpdateDistance(bypass);
    }
    if (bypass) {
        return cachedDistanceBypass;
    }
    if (HasBranchingPlatformEnd()) {
        const int idx = nextPathIdx < 0 ? nextShortestIdx : nextPathIdx;
        return idx >= 0 && idx < int(cachedDistList.size()) ? cachedDistList[size_t(idx)] : kInfinity;
    }
    return cachedDistance;
}

float Path::GetDistanceToEnd(bool recalculate) {
    if (recalculate) {
        cachedDistToEnd = CalculateDistToEnd();
    }
    return cachedDistToEnd;
}

// Rebuilds the cached length from zero by adding the gap between neighbouring sections and, when
// walking, the route across each platform. Gaps of 4 and 3 around a route of 5 give 12; the bypass
// length leaves the route out and gives 7.
void Path::UpdateDistance(bool bypass) {
    const size_t n = wpSecList.size();
    if (bypass) {
        cachedDistanceBypass = 0;
        for (size_t i = 1; i < n; ++i) {
            cachedDistanceBypass +=
                engine::Distance(wpSecList[i - 1].GetExitPoint(0), wpSecList[i].GetEntryPoint());
        }
        return;
    }
    cachedDistance = 0;
    for (size_t i = 1; i < n; ++i) {
        const WPSection& sec = wpSecList[i];
        cachedDistance += engine::Distance(wpSecList[i - 1].GetExitPoint(0), sec.GetEntryPoint());
        if (!sec.isPlatform) {
            continue;
        }
        if (sec.branch) {
            // The part up to the platform is shared and each route is added to it separately: 10
            // before the platform and routes of 5 and 8 give 15 and 18, while cachedDistance stays
            // at 10. An empty route adds 0, so a closed branch has to be recognised by its block,
            // not by its length.
            cachedDistList.assign(sec.wpListList.size(), 0.0f);
            for (size_t k = 0; k < sec.wpListList.size(); ++k) {
                cachedDistList[k] = cachedDistance + PolylineLength(sec.wpListList[k]);
            }
        } else {
            cachedDistance += PolylineLength(sec.wpList);
        }
    }
}

// A path that is not among the predecessors counts as not blocked.
bool Path::IsEntryBlocked(const Path* prevP) const {
    for (size_t i = 0; i < prevPath.size() && i < blockedEntryPoint.size(); ++i) {
        if (prevPath[i].get() == prevP) {
            return blockedEntryPoint[i];
        }
    }
    return false;
}

bool Path::HasBranchingPlatformEnd() const {
    return !wpSecList.empty() && wpSecList.back().branch;
}

bool Path::is_top_level() const {
    const std::string& n = name();
    return !n.empty() && n.back() == '_';
}

void Path::OnCreepEnter(PathWalker* creep) {
    auto* c = dynamic_cast<engine::Component*>(creep);
    if (!c) {
        engine::LogWarning("Path ", name(), ": a walker that is not a component cannot enter");
        return;
    }
    for (auto& e : creepOnPath) {
        // The handle is compared as well as the pointer: an entry left from a creep's earlier life
        // has a dead handle and must not stop the same object from entering again.
        if (e.walker == creep && e.ref.get() == c) {
            return;
        }
    }
    // A list that fills up makes room for every walker there is (and the entries not yet swept), so a
    // crowded path stops growing after its first peak instead of at every new one.
    if (creepOnPath.size() == creepOnPath.capacity()) {
        creepOnPath.reserve(std::max(2 * creepOnPath.capacity(), size_t(PathWalker::Count()) + kSweepEvery));
    }
    creepOnPath.push_back({engine::Ref<engine::Component>(c), creep});
}

void Path::OnCreepExit(PathWalker* creep) {
    // Matches by pointer alone and does not dereference it, so stale entries of the same object go
    // too.
    std::erase_if(creepOnPath, [creep](const CreepEntry& e) { return e.walker == creep; });
    // Entries of creeps gone back to their pool are dropped every so often rather than on every exit, which
    // would look up every entry's handle each time; everything that reads the list skips them.
    if (++exitsSinceSweep_ >= kSweepEvery) {
        exitsSinceSweep_ = 0;
        std::erase_if(creepOnPath, [](const CreepEntry& e) { return !e.ref; });
    }
}

// Returns a copy, so a caller may re-route or turn creeps while looping over it even if that
// changes creepOnPath.
std::vector<PathWalker*> Path::GetCreepOnPath() const {
    std::vector<PathWalker*> out;
    for (auto& e : creepOnPath) {
        if (e.ref) {
            out.push_back(e.walker);
        }
    }
    return out;
}

std::vector<PathWalker*> Path::CreepsInSection(int idx) const {
    std::vector<PathWalker*> out;
    for (PathWalker* c : GetCreepOnPath()) {
        if (c->GetWPIdx() == idx) {
            out.push_back(c);
        }
    }
    return out;
}

void Path::AddBlockSec(int idx) {
    // The path counts as blocked while the list holds anything: with sections 2 and 5 in it,
    // removing 2 leaves the path blocked.
    if (!IsSecBlocked(idx)) {
        blockedSec.push_back(idx);
    }
}

void Path::RemoveBlockSec(int idx) {
    std::erase(blockedSec, idx);
}

bool Path::IsSecBlocked(int idx) const {
    return std::find(blockedSec.begin(), blockedSec.end(), idx) != blockedSec.end();
}

void Path::AddBlockedEntry(const Path* prevP) {
    // Goes on after a match, so that duplicate entries of one predecessor agree; IsEntryBlocked
    // reads just the first of them.
    for (size_t i = 0; i < prevPath.size() && i < blockedEntryPoint.size(); ++i) {
        if (prevPath[i].get() == prevP) {
            blockedEntryPoint[i] = true;
        }
    }
}

void Path::RemoveBlockedEntry(const Path* prevP) {
    for (size_t i = 0; i < prevPath.size() && i < blockedEntryPoint.size(); ++i) {
        if (prevPath[i].get() == prevP) {
            blockedEntryPoint[i] = false;
        }
    }
}

int Path::NextIndexOf(const Path* p) const {
    for (size_t i = 0; i < nextPath.size(); ++i) {
        if (nextPath[i].get() == p) {
            return int(i);
        }
    }
    return -1;
}

Path* Path::NextAt(int i) const {
    const size_t k = size_t(std::max(i, 0));
    return k < nextPath.size() ? nextPath[k].get() : nullptr;
}

void Path::UpdateCreepPathInBranchingPlatformEnd() {
    if (!HasBranchingPlatformEnd()) {
        return;
    }
    // Creeps on the last section are still following the route to the former continuation, so they
    // are told to find their way again once nextShortestIdx has changed.
    for (PathWalker* c : CreepsInSection(int(wpSecList.size()) - 1)) {
        c->ForceAltPath();
    }
}

std::vector<Vec3> Path::GetAllWaypointList() const {
    std::vector<Vec3> out;
    if (wpSecList.empty()) {
        return out;
    }
    // Starts from the first section's exit point; each later section adds its entry point and, on
    // a platform, its current route. A branching end contributes the route chosen by
    // nextShortestIdx.
    out.push_back(wpSecList[0].GetExitPoint(0));
    for (size_t i = 1; i < wpSecList.size(); ++i) {
        const WPSection& sec = wpSecList[i];
        out.push_back(sec.GetEntryPoint());
        if (!sec.isPlatform) {
            continue;
        }
        if (sec.branch) {
            const size_t k = size_t(std::max(nextShortestIdx, 0));
            if (k < sec.wpListList.size()) {
                out.insert(out.end(), sec.wpListList[k].begin(), sec.wpListList[k].end());
            }
        } else {
            out.insert(out.end(), sec.wpList.begin(), sec.wpList.end());
        }
    }
    return out;
}

} // namespace ZORV
