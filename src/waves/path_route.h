#pragma once
// Lets creeps walk the map's paths. A path knows nothing of units and a creep knows only its route, so each
// path gets a route component on its own object (it lives and dies with the path's scene), and each creep
// that enters a path gets a walker component on its own object through which the path re-routes it.
#include <vector>

#include "map/path_walker.h"
#include "platform/engine/component.h"
#include "units/creep_route.h"

namespace ZORV {

class Path;
class UnitCreep;

// The route of one path. A copy (a cloned object) finds the path of its own object again.
class PathRoute : public engine::Component, public CreepRoute {
    ZORV_COMPONENT(PathRoute)
public:
    PathRoute() = default;
    PathRoute(const PathRoute& o) : engine::Component(o) {}

    // The route of `p`, made on first use; null for no path.
    static PathRoute* Of(Path* p);

    // The path this route walks; null once it was destroyed.
    Path* GetPath() const;

    int GetWPCount() const override;
    using CreepRoute::GetWP;
    void GetWP(int idx, bool bypass, std::vector<engine::Vec3>& out) const override;
    bool IsEnd() const override;
    bool IsLoop() const override;
    bool WarpToStart() const override;
    float GetDynamicOffset() const override;
    float GetDistanceToEnd() const override;
    CreepRoute* GetNextShortestPath(bool bypass) override;
    bool HasValidDestination() const override;
    bool HasBranchingPlatformEnd() const override;
    bool IsPlatformSection(int idx) const override;
    std::vector<engine::Vec3> GetPathForUnit(int idx, UnitCreep& creep, bool toExit) override;
    void OnCreepEnter(UnitCreep& creep) override;
    void OnCreepExit(UnitCreep& creep) override;

    // Creeps keep their route by pointer: those still on (or coming back to) this one are taken off it, so
    // they stand where they are instead of walking a route that is gone.
    void OnDestroy() override;

private:
    mutable engine::Ref<Path> path_;
};

// What a path sees of a creep walking it. A copy (a cloned creep) finds the creep of its own object again.
class CreepWalker : public engine::Component, public PathWalker {
    ZORV_COMPONENT(CreepWalker)
public:
    CreepWalker() = default;
    CreepWalker(const CreepWalker& o) : engine::Component(o), PathWalker(o) {}

    // The walker of `c`, made on first use.
    static CreepWalker* Of(UnitCreep& c);
    // The walker of `c` if it has one.
    static CreepWalker* Find(const UnitCreep& c);

    UnitCreep* GetCreep() const;

    int GetWPIdx() const override;
    engine::Vec3 GetTargetPos() const override;
    engine::Vec3 GetLastTargetPos() const override;
    engine::Vec3 GetWalkerPosition() const override;
    void ForceAltPath() override;
    void Reverse() override;

private:
    mutable engine::Ref<UnitCreep> creep_;
};

// Hands WaveHooks::routeOf the route of each path.
void InstallPathRoutes();

} // namespace ZORV
