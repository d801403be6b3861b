/*
 * Repairs, resets and serializes one set of unit numbers. Both the repair and the resets finish by
 * sizing the resource lists to the game's resource count, because list arithmetic elsewhere skips
 * lists of different lengths.
 */
#include "units/stats.h"

#include "platform/engine/log.h"
#include "units/battle_hooks.h"

namespace ZORV {

// The flags let a caller check only the values its unit uses, so a unit that never attacks may
// keep a zero cooldown. The resource lists are sized in every case.
void Stats::VerifyBaseStats(bool checkHP, bool checkCD, bool checkHit, const std::string& owner) {
    const char* sep = owner.empty() ? "" : ": ";
    if (checkHP && hp <= 0) {
        engine::LogWarning(owner, sep, "Unit hp is set as 0. Adjust it to 1 instead");
        hp = 1;
    }
    if (checkCD && cooldown <= 0) {
        engine::LogWarning(owner, sep,
                           "Unit cooldown is set to equal or less than 0. Adjust it to 1 instead");
        cooldown = 1;
    }
    if (checkHit && hit <= 0) {
        engine::LogWarning(owner, sep,
                           "Unit/Item hit chance is set to equal or less than 0. Adjust it to 1 instead");
        hit = 1;
    }
    VerifyRscList(0);
}

// Zeroes everything Reset covers, then gives 1 to the values a working unit needs.
void Stats::ResetAsBaseStat() {
    Reset(false);
    hp = speed = hit = damageMin = damageMax = attackRange = cooldown = 1;
}

void Stats::Reset(bool isMultiplier) {
    // Emptied rather than replaced: the lists keep their storage for the refill below.
    cost.clear();
    rscGain.clear();
    // Types, effect ids, sellValue and expToNextUpgrade are not touched and keep their old
    // contents.
    float v = isMultiplier ? 1.f : 0.f;
    buildDuration = sellDuration = hp = sh = shRegen = shStagger = hpRate = shRate = v;
    speed = dodge = dmgReduc = critReduc = hit = damageMin = damageMax = attackRange = v;
    aoeRange = cooldown = critChance = critMultiplier = effectOnHitChance = v;
    VerifyRscList(v);
}

// Only added entries get fillValue. With four resources and a fill of 0, {5, 7, 9} becomes {5, 7,
// 9, 0}; with two it is cut to {5, 7}.
void Stats::VerifyRscList(float fillValue) {
    size_t n = size_t(BattleHooks::ResourceCount());
    cost.resize(n, fillValue);
    rscGain.resize(n, fillValue);
}

void Stats::VisitFields(engine::FieldVisitor& v) {
    v.Field("buildDuration", buildDuration);
    v.Field("sellDuration", sellDuration);
    v.Field("expToNextUpgrade", expToNextUpgrade);
    v.Field("cost", cost);
    v.Field("sellValue", sellValue);
    v.Field("hp", hp);
    v.Field("sh", sh);
    v.Field("shRegen", shRegen);
    v.Field("shStagger", shStagger);
    v.Field("hpRate", hpRate);
    v.Field("shRate", shRate);
    v.Field("armorType", armorType);
    v.Field("damageType", damageType);
    v.Field("speed", speed);
    v.Field("dodge", dodge);
    v.Field("dmgReduc", dmgReduc);
    v.Field("critReduc", critReduc);
    v.Field("hit", hit);
    v.Field("damageMin", damageMin);
    v.Field("damageMax", damageMax);
    v.Field("attackRange", attackRange);
    v.Field("aoeRange", aoeRange);
    v.Field("cooldown", cooldown);
    v.Field("critChance", critChance);
    v.Field("critMultiplier", critMultiplier);
    v.Field("effectOnHitChance", effectOnHitChance);
    v.Field("effectOnHitID", effectOnHitID);
    v.Field("overrideExistingEffect", overrideExistingEffect);
    v.Field("effectOnHitIDList", effectOnHitIDList);
    v.Field("rscGain", rscGain);
}

} // namespace ZORV
