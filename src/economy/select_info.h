#pragma once
// The answer of a placement query: what lies under the pointer (platform, node, world point), whether a
// tower may stand there, and which prototypes may be built on it.
#include <algorithm>
#include <string>
#include <vector>

#include "map/build_platform.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "units/unit_tower.h"

namespace ZORV {

struct SelectInfo {
    engine::Ref<BuildPlatform> platform;
    int nodeID = -1;
    bool invalidPoint = false;
    bool hasWorldPoint = false;
    std::string invalidText;
    std::vector<engine::Ref<UnitTower>> buildableList;
    engine::Vec3 buildPoint;
    // The tower manager's placement mode when the answer was made.
    bool freeFormMode = false;

    static SelectInfo Invalid(std::string text) {
        SelectInfo s;
        s.invalidPoint = true;
        s.invalidText = std::move(text);
        return s;
    }
    // Invalid, but the dragged tower may still be shown at the point.
    static SelectInfo Invalid(std::string text, engine::Vec3 point) {
        SelectInfo s = Invalid(std::move(text));
        s.hasWorldPoint = true;
        s.buildPoint = point;
        return s;
    }
    // A free-form spot: only a world point.
    static SelectInfo FreeForm(engine::Vec3 point) {
        SelectInfo s;
        s.freeFormMode = true;
        s.buildPoint = point;
        return s;
    }
    // For a platform node; the buildable list is filled by the tower manager.
    static SelectInfo ForNode(BuildPlatform* p, int node, bool freeForm) {
        SelectInfo s;
        s.platform = engine::Ref<BuildPlatform>(p);
        s.nodeID = node;
        s.freeFormMode = freeForm;
        if (p) {
            if (NodeTD* n = p->GetNode(node)) {
                s.buildPoint = n->pos;
            }
        }
        return s;
    }

    NodeTD* Node() const {
        BuildPlatform* p = platform.get();
        return p ? p->GetNode(nodeID) : nullptr;
    }
    bool HasValidPoint() const { return !invalidPoint; }
    bool HasWorldPoint() const { return !invalidPoint || hasWorldPoint; }
    bool AvailableForBuild() const {
        if (freeFormMode) {
            return !invalidPoint;
        }
        const NodeTD* n = Node();
        return n && !n->IsBlockedForTower() && !n->GetTower() && !n->IsOccupied();
    }
    // The platform refuses the node: a tower there would cut the creeps' route.
    bool PathBlocked() const {
        BuildPlatform* p = platform.get();
        return p && !p->CheckForNode(nodeID);
    }
    engine::Vec3 GetPos() const {
        if (freeFormMode || invalidPoint) {
            return buildPoint;
        }
        const NodeTD* n = Node();
        return n ? n->pos : buildPoint;
    }
    engine::Quat GetRot() const {
        BuildPlatform* p = platform.get();
        if (freeFormMode || !p) {
            return engine::Quat::Identity();
        }
        return engine::Quat::Euler(0, p->GetRot().EulerAngles().y, 0);
    }
    engine::GameObject* GetTower() const {
        const NodeTD* n = Node();
        return n ? n->GetTower().get() : nullptr;
    }
    bool CanBuildTower(int towerPID) const {
        if (freeFormMode) {
            return true;
        }
        return std::any_of(buildableList.begin(), buildableList.end(),
                           [&](const engine::Ref<UnitTower>& t) { return t && t->prefabID == towerPID; });
    }
    const std::vector<engine::Ref<UnitTower>>& GetBuildableList() const { return buildableList; }
};

} // namespace ZORV
