#pragma once
// One upgrade level's numbers of a unit, and the neutral records that effect totals start from.
#include <string>
#include <vector>

#include "platform/engine/fields.h"

namespace ZORV {

class Stats {
public:
    float buildDuration = 1;
    float sellDuration = 1;
    float expToNextUpgrade = 10;
    std::vector<float> cost;
    std::vector<float> sellValue;
    float hp = 5;
    float sh = 0;
    float shRegen = 0.5f;
    float shStagger = 3;
    float hpRate = 0;
    float shRate = 0;
    int armorType = 0;
    int damageType = 0;
    float speed = 3;
    float dodge = 0;
    float dmgReduc = 0;
    float critReduc = 0; // +infinity: immune to critical hits
    float hit = 1;
    float damageMin = 2;
    float damageMax = 2;
    float attackRange = 2;
    float aoeRange = 0;
    float cooldown = 1;
    float critChance = 0;
    float critMultiplier = 0;
    float effectOnHitChance = 1;
    int effectOnHitID = -1;
    bool overrideExistingEffect = false;
    std::vector<int> effectOnHitIDList;
    std::vector<float> rscGain;

    Stats() = default;
    Stats(const Stats&) = default;
    Stats(Stats&&) noexcept = default;
    Stats& operator=(const Stats&) = default;
    Stats& operator=(Stats&&) noexcept = default;
    virtual ~Stats() = default;

    // Repairs impossible values with a warning naming `owner`; resizes the resource lists.
    virtual void VerifyBaseStats(bool checkHP, bool checkCD, bool checkHit, const std::string& owner = "");
    virtual void ResetAsBaseStat();
    // All values 1 (a multiplier's neutral element) or all 0 (a modifier's).
    virtual void Reset(bool isMultiplier);
    void VerifyRscList(float fillValue);
    Stats Clone() const { return *this; }

    void VisitFields(engine::FieldVisitor& v);
};

} // namespace ZORV
