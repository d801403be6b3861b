// Routes over the map's paths, and the creep side the paths re-route through.
#include "waves/path_route.h"

#include "map/path.h"
#include "map/wp_section.h"
#include "platform/engine/world.h"
#include "units/unit_creep.h"
#include "waves/wave_hooks.h"

namespace ZORV {

// ---- PathRoute ----

PathRoute* PathRoute::Of(Path* p) {
    // A missing path yields a null route instead of a component, so callers can pass on an unset
    // path unchecked.
    if (!p) {
        return nullptr;
    }
    engine::GameObject& o = p->gameObject();
    auto* r = o.GetComponent<PathRoute>();
    if (!r) {
        r = o.AddComponent<PathRoute>();
    }
    // Rewritten on each call, also for a route that was already on the object, so the cached
    // handle names the path just asked for.
    r->path_ = engine::Ref<Path>(p);
    return r;
}

Path* PathRoute::GetPath() const {
    Path* p = path_.get();
    // A live handle is not enough: the path must also sit on this route's own object, otherwise
    // the lookup below replaces it.
    if (p && &p->gameObject() == &gameObject()) {
        return p;
    }
    // Cloned, or the path was replaced: the route belongs to the path of its own object.
    p = gameObject().GetComponent<Path>();
    // Stored even when the lookup found nothing. The handle is then null and the next call
    // searches the object again.
    path_ = engine::Ref<Path>(p);
    return p;
}

int PathRoute::GetWPCount() const {
    const Path* p = GetPath();
    return p ? p->GetWPCount() : 0;
}

void PathRoute::GetWP(int idx, bool bypass, std::vector<engine::Vec3>& out) const {
    if (const Path* p = GetPath()) {
        p->GetWP(idx, bypass, out);
    } else {
        out.clear();
    }
}

// A route whose path is gone is neither an end nor continues: a creep on it stops instead of taking lives.
bool PathRoute::IsEnd() const {
    const Path* p = GetPath();
    return p && p->IsEnd();
}

bool PathRoute::IsLoop() const {
    const Path* p = GetPath();
    return p && p->loop;
}

bool PathRoute::WarpToStart() const {
    const Path* p = GetPath();
    return p && p->warpToStart;
}

float PathRoute::GetDynamicOffset() const {
    const Path* p = GetPath();
    return p ? p->dynamicOffset : 0.f;
}

float PathRoute::GetDistanceToEnd() const {
    Path* p = GetPath();
    // Zero for a lost path reads as having arrived, yet IsEnd() returns false for the same route,
    // so the distance alone must not decide that a creep has reached the end.
    return p ? p->GetDistanceToEnd(false) : 0.f;
}

CreepRoute* PathRoute::GetNextShortestPath(bool bypass) {
    Path* p = GetPath();
    if (!p) {
        return nullptr;
    }
    // Goes through Of(), so asking for the next route can add a route component to that path's
    // object; no next path gives null.
    return Of(bypass ? p->GetNextShortestPathFlying() : p->GetNextShortestPath());
}

bool PathRoute::HasValidDestination() const {
    const Path* p = GetPath();
    return p && p->hasValidDestination;
}

bool PathRoute::HasBranchingPlatformEnd() const {
    const Path* p = GetPath();
    return p && p->HasBranchingPlatformEnd();
}

bool PathRoute::IsPlatformSection(int idx) const {
    Path* p = GetPath();
    const WPSection* sec = p ? p->GetWpSec(idx) : nullptr;
    return sec && sec->isPlatform;
}

std::vector<engine::Vec3> PathRoute::GetPathForUnit(int idx, UnitCreep& creep, bool toExit) {
    Path* p = GetPath();
    const WPSection* sec = p ? p->GetWpSec(idx) : nullptr;
    // Covers both a lost path and an index without a section; the caller gets an empty waypoint
    // list.
    if (!sec) {
        return {};
    }
    // An ordinary section has the same waypoints for every creep. Only a platform section works
    // them out for the particular creep, which is why a walker is created for it if needed.
    if (!sec->isPlatform) {
        return p->GetWP(idx, false);
    }
    return sec->GetPathForUnit(*CreepWalker::Of(creep), toExit, -1);
}

void PathRoute::OnCreepEnter(UnitCreep& creep) {
    if (Path* p = GetPath()) {
        p->OnCreepEnter(CreepWalker::Of(creep));
    }
}

void PathRoute::OnCreepExit(UnitCreep& creep) {
    Path* p = GetPath();
    // Find() rather than Of(): a creep without a walker is not given one merely to leave, and the
    // path is then not told.
    CreepWalker* w = CreepWalker::Find(creep);
    if (p && w) {
        p->OnCreepExit(w);
    }
}

void PathRoute::OnDestroy() {
    for (UnitCreep* c : gameObject().world().FindAll<UnitCreep>(true)) {
        if (c->path == this) {
            c->path = nullptr;
        }
        // Removes every entry of this route, so one listed several times leaves no dangling
        // pointer behind.
        std::erase(c->prevPathList, static_cast<CreepRoute*>(this));
    }
}

// ---- CreepWalker ----

CreepWalker* CreepWalker::Of(UnitCreep& c) {
    engine::GameObject& o = c.gameObject();
    auto* w = o.GetComponent<CreepWalker>();
    if (!w) {
        w = o.AddComponent<CreepWalker>();
    }
    w->creep_ = engine::Ref<UnitCreep>(&c);
    return w;
}

CreepWalker* CreepWalker::Find(const UnitCreep& c) {
    return c.gameObject().GetComponent<CreepWalker>();
}

UnitCreep* CreepWalker::GetCreep() const {
    UnitCreep* c = creep_.get();
    // Same rule as PathRoute::GetPath(): the cached creep counts only while it shares this object.
    if (c && &c->gameObject() == &gameObject()) {
        return c;
    }
    c = gameObject().GetComponent<UnitCreep>();
    creep_ = engine::Ref<UnitCreep>(c);
    return c;
}

int CreepWalker::GetWPIdx() const {
    const UnitCreep* c = GetCreep();
    return c ? c->wpIdx : -1;
}

engine::Vec3 CreepWalker::GetTargetPos() const {
    const UnitCreep* c = GetCreep();
    // Without a creep the walker's own position is the target, so there is no distance left to
    // cover.
    return c ? c->GetTargetPos() : transform().position();
}

engine::Vec3 CreepWalker::GetLastTargetPos() const {
    const UnitCreep* c = GetCreep();
    return c ? c->GetLastTargetPos() : transform().position();
}

engine::Vec3 CreepWalker::GetWalkerPosition() const {
    return transform().position();
}

void CreepWalker::ForceAltPath() {
    if (UnitCreep* c = GetCreep()) {
        c->ForceAltPath();
    }
}

void CreepWalker::Reverse() {
    if (UnitCreep* c = GetCreep()) {
        c->Reverse();
    }
}

void InstallPathRoutes() {
    // The hook creates the route on demand, so calling it may add a component to the path's
    // object.
    WaveHooks::routeOf = [](Path* p) -> CreepRoute* { return PathRoute::Of(p); };
}

} // namespace ZORV
