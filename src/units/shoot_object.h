#pragma once
// What a unit fires: a projectile on an arc, a beam, a delayed strike or a lightning bolt, carrying an
// attack from the muzzle to the target. Taken from the object pool and returned there on hit.
#include <string>
#include <vector>

#include "core/enums.h"
#include "platform/engine/component.h"
#include "units/attack_info.h"

namespace ZORV {

class Unit;

class ShootObject : public engine::Component {
    ZORV_COMPONENT(ShootObject)
public:
    _ShootObjectType type = _ShootObjectType::Projectile;
    float speed = 10;
    float elevation = 2;
    float falloffRange = 1;
    float eta = 1;
    float effElevation = 1;
    engine::Vec3 offsetPos;
    std::vector<engine::ObjectRef> trailList;
    std::vector<engine::ObjectRef> lightningRenderers;
    float arcLength = 0.5f;
    float arcVariation = 1;
    float lightningInaccuracy = 0.5f;
    float timeOfZap = 0.25f;
    float zapTimer = 0;
    float randomRange = 1.5f;
    float lightningWidth = 0.15f;
    float maxLgtDist = 1.5f;
    std::vector<engine::ObjectRef> lines;
    float beamDuration = 0.5f;
    float startWidth = 0.25f;
    std::vector<engine::Vec3> linePos{engine::Vec3{}, engine::Vec3{}};
    engine::Vec3 tgtPos;
    float effectDuration = 0.5f;
    bool attachToShootPoint = false;
    float aimCooldown = 0;
    engine::ObjectRef effectShoot;
    engine::ObjectRef effectHit;
    std::string shootSound;
    std::string hitSound;

    // Flight state.
    engine::Ref<Unit> tgtUnit;
    float tgtRadius = 0;
    engine::Vec3 targetPos;
    AttackInfo attackInfo;
    bool hasAttack = false; // false for a shot that only flies
    float shootTime = 0;
    engine::ObjectRef shootPoint;
    bool shot = false;
    bool hit = false;

    // What the renderer draws: the beam's width factor and each line's points (beam or bolt).
    float lineWidthFactor = 0;
    std::vector<std::vector<engine::Vec3>> linePoints;

    // Bolt points per line at most, so a bolt always closes even when its steps cannot reach the target.
    static constexpr size_t kMaxBoltPoints = 64;

    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;

    // Launch carrying an attack; returns to the pool at once when the attack's target is already gone.
    void InitShoot(AttackInfo aInfo, engine::Transform* shootP);
    // Launch at a unit without damage.
    void InitShoot(Unit* tUnit, engine::Transform* shootP);
    float GetElevationAngle(engine::Vec3 from, engine::Vec3 to) const;
    engine::Vec3 GetPos() const { return transform().position(); }
    engine::Quat GetRot() const { return transform().rotation(); }
    void Hit(engine::Vec3 hitPos);
    void UpdateTargetPos();
    engine::Vec3 ModifyTargetPosWithTgtRadius() const;
    engine::Vec3 Randomize(engine::Vec3 v, float deviation) const;

private:
    void Launch(Unit* tUnit, engine::Transform* shootP);
    float ArcHeight(float d) const;
};

} // namespace ZORV
