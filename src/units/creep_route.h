#pragma once
// The route a creep walks: a path of waypoints, each a list of points, and the calls a creep makes on it.
// The map's paths implement it; tests and benchmarks use straight lists of points (StraightRoute).
// Routes are scene objects that outlive the creeps walking them.
#include <vector>

#include "platform/engine/math.h"

namespace ZORV {

class UnitCreep;

class CreepRoute {
public:
    virtual ~CreepRoute() = default;

    virtual int GetWPCount() const = 0;
    // Points of waypoint `idx` into `out` (replacing its content, so walkers reuse their buffer); `bypass`
    // asks for the flying-bypass variant of a platform crossing.
    virtual void GetWP(int idx, bool bypass, std::vector<engine::Vec3>& out) const = 0;
    std::vector<engine::Vec3> GetWP(int idx, bool bypass) const {
        std::vector<engine::Vec3> out;
        GetWP(idx, bypass, out);
        return out;
    }
    // An end path: walking past its last waypoint reaches the base (or loops).
    virtual bool IsEnd() const = 0;
    virtual bool IsLoop() const { return false; }
    virtual bool WarpToStart() const { return false; }
    // Largest sideways offset of creeps on this route.
    virtual float GetDynamicOffset() const { return 0; }
    // Distance from the start of this route to the end of the whole walk; equal for every creep on it.
    virtual float GetDistanceToEnd() const { return 0; }
    // The continuation taken at the end of a non-end route (the flying variant with `bypass`), or null.
    virtual CreepRoute* GetNextShortestPath(bool bypass) = 0;
    virtual bool HasValidDestination() const { return true; }
    virtual bool HasBranchingPlatformEnd() const { return false; }
    // Whether waypoint `idx` crosses a build platform (its route can change when towers are built).
    virtual bool IsPlatformSection(int /*idx*/) const { return false; }
    // A route across platform section `idx` for this creep, towards the exit or back to the entry.
    virtual std::vector<engine::Vec3> GetPathForUnit(int idx, UnitCreep& /*creep*/, bool /*toExit*/) {
        return GetWP(idx, false);
    }
    virtual void OnCreepEnter(UnitCreep& /*creep*/) {}
    virtual void OnCreepExit(UnitCreep& /*creep*/) {}
};

// A route of single-point waypoints (or several points per waypoint), optionally continuing into another.
class StraightRoute : public CreepRoute {
public:
    std::vector<std::vector<engine::Vec3>> waypoints;
    StraightRoute* next = nullptr; // the continuation; null makes this an end route
    bool loop = false;
    bool warpToStart = false;
    float dynamicOffset = 0;
    float distanceToEnd = 0;
    bool validDestination = true;    // false: the way ahead is closed, so reversing creeps keep walking back
    std::vector<UnitCreep*> walkers; // creeps currently on it, in entering order

    StraightRoute() = default;
    explicit StraightRoute(const std::vector<engine::Vec3>& points) {
        for (auto p : points) {
            waypoints.push_back({p});
        }
    }

    int GetWPCount() const override { return int(waypoints.size()); }
    using CreepRoute::GetWP;
    void GetWP(int idx, bool, std::vector<engine::Vec3>& out) const override {
        out.clear();
        if (idx >= 0 && size_t(idx) < waypoints.size()) {
            out.insert(out.end(), waypoints[size_t(idx)].begin(), waypoints[size_t(idx)].end());
        }
    }
    bool IsEnd() const override { return loop || next == nullptr; }
    bool IsLoop() const override { return loop; }
    bool WarpToStart() const override { return warpToStart; }
    float GetDynamicOffset() const override { return dynamicOffset; }
    float GetDistanceToEnd() const override { return distanceToEnd; }
    CreepRoute* GetNextShortestPath(bool) override { return next; }
    bool HasValidDestination() const override { return validDestination; }
    void OnCreepEnter(UnitCreep& c) override { walkers.push_back(&c); }
    void OnCreepExit(UnitCreep& c) override { std::erase(walkers, &c); }
};

} // namespace ZORV
