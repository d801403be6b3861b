#include "presentation/effect_pulse.h"

#include <algorithm>

#include "platform/engine/engine.h"

namespace ZORV {

void EffectPulse::VisitFields(engine::FieldVisitor& v) {
    v.Field("duration", duration);
    v.Field("startScale", startScale);
    v.Field("endScale", endScale);
    v.Field("flat", flat);
}

void EffectPulse::Awake() { gameObject().SetViewOnly(true); }

void EffectPulse::OnEnable() {
    startedAt_ = engine::Time::time();
    Update();
}

void EffectPulse::Update() {
    const float t = duration > 0 ? float((engine::Time::time() - startedAt_) / duration) : 1.f;
    // Past its time the effect shrinks to nothing rather than lingering until the pool's return.
    const float s = t >= 1 ? 0.f : startScale + (endScale - startScale) * std::clamp(t, 0.f, 1.f);
    transform().SetLocalScale(flat ? engine::Vec3{s, 1, s} : engine::Vec3{s, s, s});
}

} // namespace ZORV
