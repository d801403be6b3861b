/*
 * Positions and words the label that follows a dragged tower. Start finds the label and installs
 * two TowerManagerHooks: one refreshes it through _Update, the other reports whether the dragged
 * tower is visible. Both reach the overlay through `instance`, so a call after it is gone does
 * nothing. The label is active only while shown_ and dragVisible_ are both true, and
 * ApplyVisibility must follow a change to either.
 */
#include "ui/ui_dnd_status_overlay.h"

#include "core/text_localization.h"
#include "economy/range_indicator.h"
#include "economy/tower_manager.h"
#include "platform/engine/fields.h"
#include "platform/engine/object.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_widgets.h"
#include "ui/ui.h"
#include "ui/ui_control.h"
#include "units/unit_tower.h"

namespace ZORV {

namespace {

// The overlay whose Start last filled the hooks; it is only compared, never dereferenced.
const UIDnDStatusOverlay* installed_ = nullptr;



} // namespace

void UIDnDStatusOverlay::VisitFields(engine::FieldVisitor& v) {
    v.Field("dndLabel", dndLabel);
}

void UIDnDStatusOverlay::Awake() {
    instance.Set(this);
}

void UIDnDStatusOverlay::OnDestroy() {
    instance.Release(this);
    // If a second overlay has installed its own hooks since, destroying this one must leave them
    // in place.
    if (installed_ == this) {
        TowerManagerHooks::drag_label_update = {};
        TowerManagerHooks::drag_label_activity = {};
        installed_ = nullptr;
    }
}

void UIDnDStatusOverlay::Start() {
    instance.Set(this);
    const Language lang = text_localization::application_system_language();
    valid_str = text_localization::get_locale(lang, text_localization::valid_pb2);
    invalid_str = text_localization::get_locale(lang, text_localization::invalid_pb2);
    if (!dndLabel) {
        if (engine::GameObject* o = gameObject().Find("Text")) {
            dndLabel = o->GetComponent<engine::Text>();
        }
    }
    // The build mode is read once, here. An inert overlay installs no hooks, and _Update returns
    // at once for it.
    if (!UIControl::UseDragNDropMode() || !dndLabel) {
        inert_ = true;
        gameObject().SetActive(false);
        return;
    }
    dndLabelObj = &dndLabel->gameObject();
    dndLabelRectT = dndLabel->gameObject().GetComponent<engine::RectTransform>();
    shown_ = false;
    ApplyVisibility();
    TowerManagerHooks::drag_label_update = [] { forced_update(); };
    TowerManagerHooks::drag_label_activity = [](bool visible) {
        if (UIDnDStatusOverlay* o = instance.get()) {
            o->SetDragVisible(visible);
        }
    };
    installed_ = this;
}

void UIDnDStatusOverlay::forced_update() {
    if (UIDnDStatusOverlay* o = instance.get()) {
        o->_Update();
    }
}

bool UIDnDStatusOverlay::LabelShown() const {
    return shown_ && dragVisible_;
}

void UIDnDStatusOverlay::SetDragVisible(bool visible) {
    dragVisible_ = visible;
    ApplyVisibility();
}

void UIDnDStatusOverlay::ApplyVisibility() {
    if (engine::GameObject* o = dndLabelObj.get()) {
        o->SetActive(LabelShown());
    }
}

void UIDnDStatusOverlay::_Update() {
    engine::Text* label = dndLabel.get();
    if (inert_ || !label) {
        return;
    }
    UnitTower* t = TowerManager::GetDragNDropTower();
    // Right after a drop the drag phase lasts a moment longer without a tower: that is the drag's end.
    if (!TowerManager::InDragNDropPhase() || !t) {
        label->text.clear();
        shown_ = false;
        // Set back to true so that a drag which ended while its tower was hidden does not keep the
        // next drag's label hidden.
        dragVisible_ = true;
        ApplyVisibility();
        return;
    }
    if (engine::Camera* cam = engine::Camera::main()) {
        const engine::Vec3 s = cam->WorldToScreenPoint(t->GetPos());
        const float k = UI::GetScaleFactor();
        if (engine::RectTransform* r = dndLabelRectT.get()) {
            // Screen pixels are scaled to canvas units before the offset is added: a point at
            // (400, 300) with k = 0.5 gives (200, 240).
            r->anchoredPosition = engine::Vec2{s.x * k, s.y * k + kAbove};
        }
    }
    // shown_ is not set here, so a drag that meets only valid spots never shows the label.
    if (TowerManager::DnDHasValidPos()) {
        label->text = valid_str;
    } else {
        shown_ = true;
        label->text = invalid_str;
        if (RangeIndicator* ring = RangeIndicator::instance.get()) {
            ring->Hide();
        }
    }
    ApplyVisibility();
}

} // namespace ZORV
