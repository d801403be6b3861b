/*
 * Carries a shot from launch to impact. An InitShoot overload stores or clears the attack and
 * calls Launch, which fixes the target, start time and per-type values; Update then follows the
 * target until the shot's type decides it has arrived and calls Hit. Hit delivers the attack and
 * returns the object to the pool, so the shot and hit flags and the attack must be reset before
 * the next life, which OnEnable does. Beams and bolts leave their geometry in linePoints and
 * lineWidthFactor.
 */
#include "units/shoot_object.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "presentation/object_pool.h"
#include "units/battle_hooks.h"
#include "units/unit.h"

namespace ZORV {

namespace {
constexpr float kVisualEffectDuration = 1.5f;

void ShowEffect(const engine::ObjectRef& effect, engine::Vec3 pos, engine::Quat rot) {
    if (auto* e = effect.get()) {
        ObjectPoolManager::Spawn(e, pos, rot, kVisualEffectDuration);
    }
}
} // namespace

// The target and the shot and hit flags are visited, but the attack and launch timing are not.
void ShootObject::VisitFields(engine::FieldVisitor& v) {
    v.Field("type", type);
    v.Field("speed", speed);
    v.Field("elevation", elevation);
    v.Field("falloffRange", falloffRange);
    v.Field("trailList", trailList);
    v.Field("lightningRenderers", lightningRenderers);
    v.Field("arcLength", arcLength);
    v.Field("arcVariation", arcVariation);
    v.Field("lightningInaccuracy", lightningInaccuracy);
    v.Field("timeOfZap", timeOfZap);
    v.Field("randomRange", randomRange);
    v.Field("lightningWidth", lightningWidth);
    v.Field("maxLgtDist", maxLgtDist);
    v.Field("lines", lines);
    v.Field("beamDuration", beamDuration);
    v.Field("startWidth", startWidth);
    v.Field("effectDuration", effectDuration);
    v.Field("attachToShootPoint", attachToShootPoint);
    v.Field("aimCooldown", aimCooldown);
    v.Field("effectShoot", effectShoot);
    v.Field("effectHit", effectHit);
    v.Field("shootSound", shootSound);
    v.Field("hitSound", hitSound);
    v.Field("tgtUnit", tgtUnit);
    v.Field("shot", shot);
    v.Field("hit", hit);
}

// Drops empty renderer references first, because the number left decides how many point lists the
// shot keeps.
void ShootObject::Awake() {
    std::erase_if(lines, [](const engine::ObjectRef& r) { return !r; });
    if (type == _ShootObjectType::Beam && lines.empty()) {
        engine::LogWarning("Beam type shoot-object hasn't been assigned any LineRenderer");
    }
    std::erase_if(lightningRenderers, [](const engine::ObjectRef& r) { return !r; });
    if (type == _ShootObjectType::Lightning && lightningRenderers.empty()) {
        engine::LogWarning("Lightning type shoot-object hasn't been assigned any LineRenderer");
    }
    if (type == _ShootObjectType::Lightning) {
        lineWidthFactor = lightningWidth;
    }
    // Only a lightning shot counts its bolt renderers; the other types use lines. Each list starts
    // with one point, which forms no segment, and reserves room for the longest bolt so that
    // redrawing does not allocate.
    size_t n = type == _ShootObjectType::Lightning ? lightningRenderers.size() : lines.size();
    linePoints.assign(n, std::vector<engine::Vec3>(1, GetPos()));
    for (auto& l : linePoints) {
        l.reserve(kMaxBoltPoints);
    }
}

void ShootObject::OnEnable() {
    // A life from the pool starts clean: no target, no attack, trails cleared.
    shot = false;
    hit = false;
    hasAttack = false;
    tgtUnit = nullptr;
    attackInfo = AttackInfo{};
    for (auto& l : linePoints) {
        l.resize(1);
    }
}

// Height of the arc for a shot over distance d. It is zero up to half of falloffRange and full
// from one and a half times it. With elevation 2 and falloffRange 1, d = 0.5 gives 0, d = 1 gives
// 1 and d = 1.5 or more gives 2. A falloffRange of zero or less means a flat shot and avoids the
// division.
float ShootObject::ArcHeight(float d) const {
    if (falloffRange <= 0) {
        return 0;
    }
    return elevation * std::clamp((d - falloffRange / 2) / falloffRange, 0.f, 1.f);
}

void ShootObject::InitShoot(AttackInfo aInfo, engine::Transform* shootP) {
    // Read the target before aInfo is moved from below.
    Unit* tgt = aInfo.tgtUnit.get();
    if (!tgt) {
        ObjectPoolManager::Unspawn(&gameObject());
        return;
    }
    attackInfo = std::move(aInfo);
    hasAttack = true;
    Launch(tgt, shootP);
}

// Clears any attack left in the object, so that Hit shows its effects but deals nothing.
void ShootObject::InitShoot(Unit* tUnit, engine::Transform* shootP) {
    hasAttack = false;
    attackInfo = AttackInfo{};
    if (!tUnit) {
        ObjectPoolManager::Unspawn(&gameObject());
        return;
    }
    Launch(tUnit, shootP);
}

// Shared end of both overloads, which have already ruled out a null target. The shoot point may be
// null; the shot then keeps its present parent.
void ShootObject::Launch(Unit* tUnit, engine::Transform* shootP) {
    shootPoint = shootP ? &shootP->gameObject() : nullptr;
    engine::GameObject* sp = shootPoint.get();
    if (attachToShootPoint && sp) {
        gameObject().SetParent(sp, true);
    }
    tgtUnit = tUnit;
    tgtRadius = tUnit->GetRadius();
    targetPos = tUnit->GetTargetPoint();
    shot = true;
    hit = false;
    shootTime = float(engine::Time::time());
    switch (type) {
    case _ShootObjectType::Projectile: {
        float d = engine::Distance(GetPos(), targetPos);
        // Flight time is set once, from the launch distance: 5 units at speed 10 give 0.5 seconds.
        // It times only the arc; arrival is judged by distance in Update.
        eta = speed > 0 ? d / speed : 0;
        effElevation = ArcHeight(d);
        break;
    }
    case _ShootObjectType::Beam:
        if (sp) {
            gameObject().SetParent(sp, true);
        }
        break;
    case _ShootObjectType::Effect:
        // With the target at the shot's own position there is no direction to look in, so the
        // rotation is left alone.
        if ((targetPos - GetPos()).SqrLength() > 1e-12f) {
            transform().LookAt(targetPos);
        }
        break;
    case _ShootObjectType::Lightning:
        if (sp) {
            gameObject().SetParent(sp, true);
        }
        zapTimer = timeOfZap;
        for (auto& l : linePoints) {
            l.assign(1, GetPos());
        }
        break;
    }
    ShowEffect(effectShoot, GetPos(), GetRot());
    BattleHooks::PlaySound(shootSound, GetPos());
}

// Launch pitch in degrees, negative because of the leading minus. With the default elevation and
// falloff, a distance of 2 has an arc height of 2, so the result is -atan(1), or -45. Other shot
// types and a zero distance give 0.
float ShootObject::GetElevationAngle(engine::Vec3 from, engine::Vec3 to) const {
    if (type != _ShootObjectType::Projectile) {
        return 0;
    }
    float d = engine::Distance(from, to);
    if (d <= 0) {
        return 0;
    }
    return -std::atan(ArcHeight(d) / d) * engine::kRad2Deg;
}

// When the target is gone, targetPos keeps its last value and the radius shrinks to 0.1, so the
// shot still finishes at the place where the target was last seen.
void ShootObject::UpdateTargetPos() {
    if (Unit* t = tgtUnit.get()) {
        targetPos = t->GetTargetPoint();
    } else {
        tgtRadius = 0.1f;
    }
}

// The point on the target's surface that faces the shot. From the origin, a target at (10, 0, 0)
// with radius 1 gives (9, 0, 0).
engine::Vec3 ShootObject::ModifyTargetPosWithTgtRadius() const {
    return targetPos + (GetPos() - targetPos).Normalized() * tgtRadius;
}

// Adds a random offset to each axis and returns a unit vector, so the caller alone sets the step
// length. With randomRange 1.5 and deviation 0.5 an axis shifts by at most 0.75.
engine::Vec3 ShootObject::Randomize(engine::Vec3 v, float deviation) const {
    auto& r = engine::Rand();
    engine::Vec3 off{r.Range(-randomRange, randomRange), r.Range(-randomRange, randomRange),
                     r.Range(-randomRange, randomRange)};
    return (v + off * deviation).Normalized();
}

void ShootObject::Update() {
    if (!shot || hit) {
        return;
    }
    UpdateTargetPos();
    float now = float(engine::Time::time());
    float dt = float(engine::Time::deltaTime());
    switch (type) {
    case _ShootObjectType::Projectile: {
        // Part of the flight time used, capped at 1. The aim point starts effElevation above the
        // target and sinks evenly onto it, which bends the path into an arc. Once the time is up,
        // the shot heads straight for the target, however far that has moved.
        float t = eta > 0 ? std::min(1.f, (now - shootTime) / eta) : 1.f;
        offsetPos = {0, (1 - t) * effElevation, 0};
        engine::Vec3 aim = targetPos + offsetPos;
        engine::Vec3 pos = GetPos();
        if ((aim - pos).SqrLength() > 1e-12f) {
            transform().LookAt(aim);
        }
        float dist = engine::Distance(pos, aim);
        // Arrival is measured to the raised aim point, not to the target itself. A shot without
        // speed could never arrive, so it hits at once.
        if (dist > tgtRadius && speed > 0) {
            transform().SetPosition(engine::MoveTowards(pos, aim, speed * dt));
        } else {
            Hit(pos);
        }
        break;
    }
    case _ShootObjectType::Beam: {
        // Beam time left. A duration of zero gives 0 and hits on the first update, so the division
        // by beamDuration below is reached only when it is positive.
        float r = beamDuration > 0 ? std::clamp(beamDuration - (now - shootTime), 0.f, beamDuration) : 0.f;
        engine::Vec3 surface = ModifyTargetPosWithTgtRadius();
        if (r <= 0) {
            Hit(surface);
            break;
        }
        linePos[0] = GetPos();
        linePos[1] = surface;
        // The beam thins as it ages: with startWidth 0.25 and 0.3 of 0.5 seconds left, the factor
        // is 0.15.
        lineWidthFactor = startWidth * (r / beamDuration);
        for (auto& l : linePoints) {
            l.assign(linePos.begin(), linePos.end());
        }
        break;
    }
    case _ShootObjectType::Effect:
        if (now - shootTime > effectDuration) {
            Hit(ModifyTargetPosWithTgtRadius());
        }
        break;
    case _ShootObjectType::Lightning: {
        engine::Vec3 surface = ModifyTargetPosWithTgtRadius();
        auto& r = engine::Rand();
        for (auto& l : linePoints) {
            // Each update draws a fresh bolt from the shot's position, so it flickers and follows
            // the target.
            if (zapTimer > 0) {
                l.assign(1, GetPos());
                // Step lengths run from lo to hi: arcLength 0.5 with arcVariation 0.4 gives 0.2 to
                // 0.5. A variation above 1 would put lo above hi, hence the min below.
                float lo = arcLength * arcVariation, hi = arcLength;
                while (true) {
                    engine::Vec3 last = l.back();
                    // The second test closes the bolt when 63 points exist, so the surface becomes
                    // point 64 and the list stays within its reserved storage.
                    if (engine::Distance(last, surface) <= maxLgtDist || l.size() + 1 >= kMaxBoltPoints) {
                        l.push_back(surface);
                        break;
                    }
                    engine::Vec3 dir = Randomize((surface - last).Normalized(), lightningInaccuracy);
                    l.push_back(last + dir * r.Range(std::min(lo, hi), hi));
                }
            } else {
                l.resize(1);
            }
        }
        if (zapTimer > 0) {
            zapTimer -= dt;
        }
        // A bolt with no time to show strikes at once.
        if (zapTimer <= 0) {
            Hit(surface);
        }
        break;
    }
    }
}

// Ends the shot once; the flag is set before anything else so that a repeated call does nothing.
// The attack reaches the target only if it still exists, and is otherwise dropped. Unspawn comes
// last because the steps before it still use this object.
void ShootObject::Hit(engine::Vec3 hitPos) {
    if (hit) {
        return;
    }
    hit = true;
    ShowEffect(effectHit, hitPos, engine::Quat::Identity());
    BattleHooks::PlaySound(hitSound, hitPos);
    if (hasAttack) {
        hasAttack = false;
        if (Unit* t = tgtUnit.get()) {
            t->ApplyAttack(std::move(attackInfo));
        }
    }
    ObjectPoolManager::Unspawn(&gameObject());
}

} // namespace ZORV
