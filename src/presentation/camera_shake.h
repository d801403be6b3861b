#pragma once
// Shakes the main camera for a moment when the player loses a life. The shake lasts `Duration` seconds of
// real time at every speed but the fast one, where it does not run at all.
#include "core/event.h"
#include "platform/engine/component.h"
#include "platform/engine/random.h"
#include "platform/engine/singleton.h"

namespace ZORV {

class CameraShake : public engine::Component {
    ZORV_COMPONENT(CameraShake)
public:
    // Scene values.
    float Strength = 0.12f; // largest offset, in the camera's own plane
    float Duration = 0.4f;  // seconds of real time

    static inline engine::Singleton<CameraShake> instance;

    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static void Shake();
    // Where the camera rests between shakes; the rig moves it when it fits the view to the screen.
    void SetRestPosition(engine::Vec3 p);
    engine::Vec3 RestPosition() const { return _initialCameraPosition; }
    float RemainingShakeTime() const { return _remainingShakeTime; }

private:
    static bool Suppressed();
    engine::Vec3 _initialCameraPosition;
    float _remainingShakeTime = 0;
    int lastLife_ = -1;
    Subscription<int> lifeSub_;
    // Its own generator: the number of shaken frames follows the frame rate, so drawing from the game's
    // generator would make a window run differ from its replay.
    engine::Random noise_{0x5a4b};
};

} // namespace ZORV
