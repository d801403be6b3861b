#include "economy/range_indicator.h"

#include <algorithm>
#include <cmath>

#include "units/unit.h"

namespace ZORV {

using engine::Vec3;

void RangeIndicator::VisitFields(engine::FieldVisitor& v) {
    v.Field("maxSegmentCount", maxSegmentCount);
    v.Field("line", line);
}

void RangeIndicator::Awake() {
    thisT = &transform();
    thisObj = gameObject().ref();
    if (!line) {
        line = engine::Ref<engine::LineRenderer>(gameObject().GetComponent<engine::LineRenderer>());
    }
    if (!line) {
        line = engine::Ref<engine::LineRenderer>(gameObject().AddComponent<engine::LineRenderer>());
    }
    line->useWorldSpace = true;
    thisT->RotateWorld(Vec3::Right(), 90.f);
    instance.Set(this);
    gameObject().SetActive(false);
}

void RangeIndicator::OnDestroy() {
    instance.Release(this);
}

void RangeIndicator::Show(Unit* unit) {
    activeUnit = engine::Ref<Unit>(unit);
    if (!unit) {
        return;
    }
    refreshEveryFrame = unit->IsTower() && unit->IsPreview();
    thisT->SetPosition(unit->GetPos());
    CreatePoints(unit);
    gameObject().SetActive(true);
}

void RangeIndicator::Show() {
    gameObject().SetActive(true);
    Update();
}

void RangeIndicator::Hide() {
    gameObject().SetActive(false);
}

void RangeIndicator::Update() {
    Unit* u = activeUnit.get();
    if (!u) {
        Hide();
        return;
    }
    if (refreshEveryFrame) {
        thisT->SetPosition(u->GetPos());
        CreatePoints(u);
    }
}

// Inputs: the unit's range and firing arc. Sets radius, fov, segments and angle, and fills the line with
// the points of a band whose outer edge lies on the attack range: `segments` of a closed full circle, or
// segments + 1 of an arc.
void RangeIndicator::CreatePoints(const Unit* unit) {
    if (!unit || !line) {
        return;
    }
    radius = unit->GetAttackRange();
    fov = 360;
    angle = 0;
    segments = maxSegmentCount;
    if (unit->UseDirectionalTargeting()) {
        fov = unit->targetingFov;
        segments = int(std::ceil(unit->targetingFov * float(maxSegmentCount) / 360.f));
        const engine::Quat facing =
            unit->GetT()->rotation() * engine::Quat::AngleAxis(unit->targetingDir, Vec3::Up());
        angle = facing.EulerAngles().y - fov / 2;
    }
    engine::LineRenderer* l = line.get();
    // One even band: the same width all round, and a full circle closes on itself instead of ending in a
    // seam. Thin enough that the joints of the straight pieces do not show.
    const float w = std::clamp(radius * kWidthOfRange, kMinWidth, kMaxWidth);
    l->startWidth = l->endWidth = w;
    const bool full = fov >= 360;
    l->loop = full;
    const int count = full ? segments : segments + 1;
    const Vec3 centre = thisT->position();
    std::vector<Vec3> pts;
    pts.reserve(size_t(count));
    constexpr float kDeg = 3.14159265358979f / 180.f;
    for (int i = 0; i < count; ++i) {
        const float a = angle * kDeg;
        pts.push_back(centre + Vec3{std::sin(a) * (radius - w / 2), 0, std::cos(a) * (radius - w / 2)});
        angle += fov / float(segments);
    }
    l->SetPositions(std::move(pts));
}

} // namespace ZORV
