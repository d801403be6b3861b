#pragma once
// A one-shot flash, spark or ring: from the moment it is taken from its pool it grows from `startScale` to
// `endScale` over `duration` seconds of game time, then stays hidden until the pool takes it back.
#include "platform/engine/component.h"

namespace ZORV {

class EffectPulse : public engine::Component {
    ZORV_COMPONENT(EffectPulse)
public:
    float duration = 0.25f;
    float startScale = 1;
    float endScale = 2;
    // Flat rings grow in the ground plane only.
    bool flat = false;

    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    double startedAt_ = 0;
};

} // namespace ZORV
