#pragma once
// The ring drawn round a selected attacking tower at its attack range: an even band of line segments in
// world space whose outer edge lies on the range, closed for a full circle, or an arc for a tower with a
// firing arc.
#include "platform/engine/component.h"
#include "platform/render/render_components.h"
#include "platform/engine/singleton.h"

namespace ZORV {

class Unit;

class RangeIndicator : public engine::Component {
    ZORV_COMPONENT(RangeIndicator)
public:
    bool refreshEveryFrame = false; // follows the unit every frame (dragged towers)
    int maxSegmentCount = 50;       // segments of a full circle
    // Band width: this share of the range, kept between the two bounds (world units).
    static constexpr float kWidthOfRange = 0.04f;
    static constexpr float kMinWidth = 0.06f;
    static constexpr float kMaxWidth = 0.2f;
    float radius = 2;
    int segments = 50;
    float fov = 360; // arc width, degrees
    float angle = 0; // arc start, degrees; keeps the value after the last point
    engine::Ref<engine::LineRenderer> line;
    engine::Ref<Unit> activeUnit;
    engine::Transform* thisT = nullptr;
    engine::ObjectRef thisObj;

    static inline engine::Singleton<RangeIndicator> instance;

    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void Show(Unit* unit);
    void Show();
    void Hide();
    void CreatePoints(const Unit* unit);
};

} // namespace ZORV
