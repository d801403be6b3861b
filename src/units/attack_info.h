#pragma once
// One attack's outcome, rolled when it is launched and carried to the target.
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "units/effect.h"

namespace ZORV {

class Unit;

class AttackInfo {
public:
    engine::Ref<Unit> srcUnit; // null for abilities
    engine::Ref<Unit> tgtUnit;
    float damageMin = 0;
    float damageMax = 0;
    float aoeRange = 0;
    float critChance = 0;
    float critMultiplier = 0;
    // The source's on-hit effects, shared with its other attacks: every attack carries the same effects,
    // and each target that takes one on makes its own copy.
    SharedEffects effectList;
    float damage = 0;
    bool hit = false;
    bool critical = false;

    AttackInfo() = default;
    // Rolls an attack of `src` against `tgt`; `useAOE` carries the source's splash radius.
    AttackInfo(Unit* src, Unit* tgt, bool useAOE);
    // A sure hit of fixed damage without effects.
    explicit AttackInfo(float dmg) : damage(dmg), hit(true) {}
    bool UseEffect() const { return effectList && !effectList->empty(); }
};

// Where an ability aims: a point, or a unit (valid at once).
struct TargetingInfo {
    bool valid = false;
    engine::Vec3 pos;
    engine::Ref<Unit> tgtUnit;
    TargetingInfo() = default;
    TargetingInfo(engine::Vec3 p, bool v) : valid(v), pos(p) {}
    explicit TargetingInfo(Unit* u);
};

} // namespace ZORV
