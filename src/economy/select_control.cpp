/*
 * Keeps the range ring and the node marker in step with what is selected. Awake registers the
 * instance and caches the marker's transform, Start sizes the marker and clears both selections,
 * and the static calls then work through that instance. Unit selection drives the ring, while node
 * selection moves only the marker and records nothing.
 */
#include "economy/select_control.h"

#include "economy/range_indicator.h"
#include "economy/tower_manager.h"
#include "map/build_platform.h"
#include "platform/engine/log.h"
#include "units/unit.h"

namespace ZORV {

void SelectControl::VisitFields(engine::FieldVisitor& v) {
    v.Field("rIndicator", rIndicator);
    v.Field("nIndicator", nIndicator);
}

void SelectControl::Awake() {
    instance.Set(this);
    if (engine::GameObject* n = nIndicator.get()) {
        nIndicatorT = &n->transform();
    }
}

void SelectControl::Start() {
    if (nIndicatorT) {
        // Read here and not in Awake because GetGridSize answers 1 until the tower manager has
        // registered itself, which its own Awake does.
        const float g = TowerManager::GetGridSize();
        nIndicatorT->SetLocalScale(engine::Vec3{g, g, g});
    }
    ClearAll();
}

void SelectControl::OnDestroy() {
    instance.Release(this);
}

// The ring assigned in the scene wins over the one RangeIndicator registers itself. Both can be
// absent, so callers check for null.
RangeIndicator* SelectControl::Ring() {
    SelectControl* s = instance.get();
    if (s && s->rIndicator) {
        return s->rIndicator.get();
    }
    return RangeIndicator::instance.get();
}

void SelectControl::SelectUnit(Unit* unit) {
    if (!unit) {
        engine::LogWarning("ERROR _SelectUnit = null");
        return;
    }
    selectedUnit = engine::Ref<Unit>(unit);
    RangeIndicator* r = Ring();
    if (!r) {
        return;
    }
    // The ring follows the new selection: a unit without one must not keep the last tower's ring.
    if (unit->IsTurret() || unit->IsSupport() || unit->IsAOE()) {
        r->Show(unit);
    } else {
        r->activeUnit = nullptr;
        r->Hide();
    }
}

void SelectControl::ClearUnit() {
    selectedUnit = nullptr;
    hide_indicator();
}

void SelectControl::RefreshUnit() {
    // With nothing selected this passes null, so it ends in SelectUnit's warning.
    SelectUnit(selectedUnit.get());
}

void SelectControl::SelectNode(BuildPlatform* platform, int nodeID) {
    SelectControl* s = instance.get();
    NodeTD* n = platform ? platform->GetNode(nodeID) : nullptr;
    if (!s || !s->nIndicatorT || !n) {
        return;
    }
    engine::GameObject& marker = s->nIndicatorT->gameObject();
    // Off during the move, so the marker is not shown at the new node with the old rotation.
    marker.SetActive(false);
    s->nIndicatorT->SetPosition(n->pos);
    s->nIndicatorT->SetRotation(platform->GetRot());
    marker.SetActive(true);
}

void SelectControl::ClearNode() {
    SelectControl* s = instance.get();
    if (s && s->nIndicatorT) {
        s->nIndicatorT->gameObject().SetActive(false);
    }
}

void SelectControl::ClearAll() {
    ClearUnit();
    ClearNode();
}

void SelectControl::show_indicator() {
    if (RangeIndicator* r = Ring()) {
        r->Show();
    }
}

void SelectControl::hide_indicator() {
    if (RangeIndicator* r = Ring()) {
        r->Hide();
    }
}

} // namespace ZORV
