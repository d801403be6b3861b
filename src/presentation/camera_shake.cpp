#include "presentation/camera_shake.h"

#include <cmath>

#include "core/game_control.h"
#include "core/zorv.h"
#include "platform/engine/engine.h"

namespace ZORV {

void CameraShake::VisitFields(engine::FieldVisitor& v) {
    v.Field("Strength", Strength);
    v.Field("Duration", Duration);
}

void CameraShake::Awake() {
    instance.Claim(this);
    _initialCameraPosition = transform().localPosition();
    // Listens while disabled too: it is disabled whenever it is not shaking.
    lifeSub_.Set(ZORV::onLifeChangedE, [this](int life) {
        const bool lost = lastLife_ >= 0 && life < lastLife_;
        lastLife_ = life;
        // The last life ends the game instead.
        if (lost && life > 0) {
            Shake();
        }
    });
    SetEnabled(false);
}

void CameraShake::Start() {
    if (GameControl::instance && lastLife_ < 0) {
        lastLife_ = GameControl::GetCurrentLife();
    }
}

void CameraShake::OnDestroy() {
    lifeSub_.Reset();
    instance.Release(this);
}

bool CameraShake::Suppressed() {
    return GameControl::IsGameOver() ||
           std::fabs(engine::Time::timeScale() - double(GameControl::quick_time_scale)) < 1e-4;
}

void CameraShake::Shake() {
    CameraShake* s = instance.get();
    if (!s || Suppressed()) {
        return;
    }
    // Counted down in game time, so scaled here to last the same real time.
    s->_remainingShakeTime = s->Duration * float(engine::Time::timeScale());
    s->SetEnabled(true);
}

void CameraShake::SetRestPosition(engine::Vec3 p) {
    _initialCameraPosition = p;
    if (!enabled()) {
        transform().SetLocalPosition(p);
    }
}

void CameraShake::Update() {
    if (Suppressed()) {
        _remainingShakeTime = 0;
        return;
    }
    if (_remainingShakeTime <= 0) {
        transform().SetLocalPosition(_initialCameraPosition);
        SetEnabled(false);
        return;
    }
    // A point of the unit disc, in the camera's own plane.
    float x = 0, y = 0;
    do {
        x = noise_.Range(-1.0f, 1.0f);
        y = noise_.Range(-1.0f, 1.0f);
    } while (x * x + y * y > 1);
    const engine::Transform& t = transform();
    const engine::Quat local = t.localRotation();
    transform().SetLocalPosition(_initialCameraPosition +
                                 local * engine::Vec3{x * Strength, y * Strength, 0});
    _remainingShakeTime -= float(engine::Time::deltaTime());
}

} // namespace ZORV
