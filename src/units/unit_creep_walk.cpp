// Walking a route: points, waypoints and routes in order, walking back, forced re-routes and the lane offset.
#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "units/battle_hooks.h"
#include "units/unit_creep.h"

namespace ZORV {

namespace {
engine::Vec3 Flat(engine::Vec3 v) {
    return {v.x, 0, v.z};
}
} // namespace

// Takes one step toward the current point or, once there, selects the next one. A step that
// arrives does not move the creep; walking resumes in the next step.
void UnitCreep::Move() {
    if (!path) {
        return;
    }
    // A creep that was turned back goes forward again as soon as its route has a valid
    // destination. Flyers using the bypass are left out of this.
    if (reverse && !EnableBypass() && path->HasValidDestination()) {
        ClearReverse();
    }
    if (subPath.empty()) {
        engine::LogWarning(name(), ": no points to walk on waypoint ", wpIdx);
        return;
    }
    if (size_t(subWpIdx) >= subPath.size()) {
        engine::LogWarning(name(), ": point index ", subWpIdx, " past the ", subPath.size(),
                           " points of waypoint ", wpIdx);
        // Falls back to the last point and gives up this step, so the next one starts from a valid
        // index.
        subWpIdx = int(subPath.size()) - 1;
        return;
    }
    targetPos = subPath[size_t(subWpIdx)] + pathOffsetV;
    engine::Vec3 pos = GetPos();
    float dist = engine::Distance(pos, targetPos);
    if (dist >= 0.05f) {
        currentSpeed = GetSpeed();
        // Capped at the remaining distance to avoid overshooting. At speed 2 and 0.02 s the step
        // is 0.04, so from 0.06 away 0.02 remains, which is below 0.05 and counts as arrived.
        float step = std::min(currentSpeed * float(engine::Time::deltaTime()), dist);
        transform().SetPosition(engine::MoveTowards(pos, targetPos, step));
    } else {
        // Stored without the lane offset, because AlignedOffset compares it with bare route
        // points.
        lastTargetPos = subPath[size_t(subWpIdx)];
        if (reverse) {
            ReverseStep();
        } else {
            ++subWpIdx;
            if (size_t(subWpIdx) >= subPath.size()) {
                subWpIdx = 0;
                ++wpIdx;
                if (wpIdx >= path->GetWPCount()) {
                    wpIdx = 0;
                    if (path->IsEnd()) {
                        ReachDestination();
                        return;
                    }
                    CreepRoute* next = path->GetNextShortestPath(EnableBypass());
                    path->OnCreepExit(*this);
                    // Remembered so that ReverseStep can walk back onto this route later.
                    prevPathList.push_back(path);
                    path = next;
                    if (!path) {
                        engine::LogWarning(name(), ": the route has no continuation");
                        return;
                    }
                    path->OnCreepEnter(*this);
                }
                path->GetWP(wpIdx, EnableBypass(), wpScratch_);
                // A waypoint without points leaves the old list in place, so subPath does not
                // become empty here.
                if (!wpScratch_.empty()) {
                    subPath.swap(wpScratch_);
                }
            }
        }
        if (path && pathOffsetMode == _PathOffsetMode::AlignToPath) {
            pathOffsetV = AlignedOffset();
        }
    }
    AnimPlayMove(currentSpeed);
}

// Steps back one point, then one waypoint, then one route. From point 0 of waypoint 3 it goes to
// the last point of waypoint 2; before waypoint 0 it takes the latest route from prevPathList, at
// its last waypoint.
void UnitCreep::ReverseStep() {
    --subWpIdx;
    if (subWpIdx >= 0) {
        return;
    }
    --wpIdx;
    bool fromPrev = false;
    if (wpIdx < 0 && !prevPathList.empty()) {
        path->OnCreepExit(*this);
        path = prevPathList.back();
        prevPathList.pop_back();
        path->OnCreepEnter(*this);
        wpIdx = path->GetWPCount() - 1;
        if (path->HasBranchingPlatformEnd()) {
            subPath = path->GetPathForUnit(wpIdx, *this, false);
            // ReverseStep continues from the end of the list, so the points are flipped to be
            // walked from last to first.
            std::reverse(subPath.begin(), subPath.end());
            fromPrev = true;
        }
    }
    // With no earlier route left, the creep stays on waypoint 0.
    wpIdx = std::max(wpIdx, 0);
    if (!fromPrev) {
        subPath = path->GetWP(wpIdx, EnableBypass());
    }
    subWpIdx = std::max(0, int(subPath.size()) - 1);
}

void UnitCreep::Reverse() {
    reverse = true;
    // The sideways direction flips with the walking direction, so negating the offset keeps the
    // creep on the same side of the road.
    pathOffset = -pathOffset;
    if (!subPath.empty() && size_t(subWpIdx) < subPath.size()) {
        lastTargetPos = subPath[size_t(subWpIdx)];
    }
    if (path) {
        ReverseStep();
    }
}

// On a branching platform end the points are requested afresh for the forward walk, and the index
// restarts with them.
void UnitCreep::ClearReverse() {
    reverse = false;
    if (path && path->HasBranchingPlatformEnd()) {
        subPath = path->GetPathForUnit(wpIdx, *this, true);
        subWpIdx = 0;
    }
    if (pathOffsetMode == _PathOffsetMode::AlignToPath) {
        pathOffsetV = AlignedOffset();
    }
}

void UnitCreep::ForceAltPath() {
    if (EnableBypass() || !path || !path->IsPlatformSection(wpIdx)) {
        return;
    }
    if (altPath.empty()) {
        // A path set beforehand through SetAlternatePath is used first; otherwise the route is
        // asked for one in the current walking direction.
        altPath = path->GetPathForUnit(wpIdx, *this, !reverse);
    }
    if (altPath.empty()) {
        return;
    }
    subPath = altPath;
    int old = subWpIdx;
    // A creep already at point 2 or later joins at point 1, unless that point is more than one
    // grid cell away; then it starts at point 0.
    subWpIdx = old >= 2 ? 1 : 0;
    if (old >= 2 && subPath.size() >= 2 && engine::Distance(GetPos(), subPath[1]) > BattleHooks::GridSize()) {
        subWpIdx = 0;
    }
    // Used up, so the next forced re-route does not reuse outdated points.
    altPath = {};
}

float UnitCreep::GetMoveAngle() const {
    engine::Vec3 d = targetPos - lastTargetPos;
    // Measured from +z toward +x: a move along +z gives 0 and one along +x gives 90.
    return std::atan2(d.x, d.z) * engine::kRad2Deg;
}

void UnitCreep::ResetPathOffset() {
    if (pathOffsetMode == _PathOffsetMode::AlignToPath) {
        pathOffsetV = AlignedOffset();
    }
}

// Looks ahead without changing the walk, reading into peekScratch_ so that subPath and wpScratch_
// stay intact. When nothing follows, it returns the current target, and the outgoing leg has no
// length.
engine::Vec3 UnitCreep::PointAfterTarget() {
    size_t i = size_t(subWpIdx);
    engine::Vec3 b = i < subPath.size() ? subPath[i] : lastTargetPos;
    if (!path) {
        return b;
    }
    if (!reverse) {
        if (i + 1 < subPath.size()) {
            return subPath[i + 1];
        }
        if (wpIdx + 1 < path->GetWPCount()) {
            path->GetWP(wpIdx + 1, EnableBypass(), peekScratch_);
            const auto& n = peekScratch_;
            return n.empty() ? b : n.front();
        }
        if (path->IsEnd()) {
            return b;
        }
        if (CreepRoute* next = path->GetNextShortestPath(EnableBypass())) {
            next->GetWP(1, EnableBypass(), peekScratch_);
            const auto& n = peekScratch_;
            return n.empty() ? b : n.front();
        }
        return b;
    }
    if (subWpIdx >= 1 && i - 1 < subPath.size()) {
        return subPath[i - 1];
    }
    if (wpIdx >= 1) {
        path->GetWP(wpIdx - 1, EnableBypass(), peekScratch_);
        const auto& n = peekScratch_;
        return n.empty() ? b : n.front();
    }
    if (!prevPathList.empty()) {
        CreepRoute* prev = prevPathList.back();
        prev->GetWP(prev->GetWPCount() - 1, EnableBypass(), peekScratch_);
        const auto& n = peekScratch_;
        return n.empty() ? b : n.back();
    }
    return b;
}

// The sideways offset keeps the creep in its lane around corners: it grows by up to 1.4142 at a right angle.
engine::Vec3 UnitCreep::AlignedOffset() {
    lastPathOffsetV = pathOffsetV;
    if (subPath.empty()) {
        return pathOffsetV;
    }
    engine::Vec3 a = Flat(lastTargetPos);
    engine::Vec3 b = Flat(subPath[std::min(size_t(subWpIdx), subPath.size() - 1)]);
    engine::Vec3 c = Flat(PointAfterTarget());
    engine::Vec3 u = (b - a).Normalized();
    engine::Vec3 w = (c - b).Normalized();
    engine::Vec3 m = (u + w).Normalized();
    float angle = 0;
    if (u.SqrLength() > 0 && w.SqrLength() > 0) {
        // Rounding can push the dot product slightly past 1, where acos would return NaN.
        angle = std::acos(std::clamp(engine::Dot(u, w), -1.f, 1.f)) * engine::kRad2Deg;
    }
    // The offset is the bisector of both legs turned by a quarter. With pathOffset 1, a straight
    // run gives length 1, a 45 degree corner about 1.207 and a right angle 1.4142, the distance at
    // which both lanes meet.
    return engine::Vec3{-m.z, 0, m.x} * (pathOffset * (1 + 0.4142f * std::min(1.f, angle / 90)));
}

} // namespace ZORV
