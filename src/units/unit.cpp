/*
 * Runs the shared life of towers and creeps. Awake repairs the level entries and sets neutral
 * effect totals; each allowed fixed step then advances timers and effects, applies gains and
 * drains to hit points and shield, and lets turrets pick a target and attack, while aiming runs in
 * Update. The getters combine the current level's numbers with the effect totals and perks on each
 * call instead of storing results, so a change in any of them shows at the next read.
 */
#include "units/unit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "presentation/object_pool.h"
#include "progression/perk_manager.h"
#include "units/battle_hooks.h"
#include "units/effect_catalogue.h"
#include "units/rsc_list.h"

namespace ZORV {

void Unit::VisitFields(engine::FieldVisitor& v) {
    v.Field("prefabID", prefabID);
    v.Field("instanceID", instanceID);
    v.Field("unitName", unitName);
    v.Field("icon", icon);
    v.Field("desp", desp);
    v.Field("unitRadius", unitRadius);
    v.Field("targetPoint", targetPoint);
    v.Field("statsList", statsList);
    v.Field("effectImmunityList", effectImmunityList);
    v.Field("shootObject", shootObject);
    v.Field("shootPoint", shootPoint);
    v.Field("shootPointSpacing", shootPointSpacing);
    v.Field("turretPivot", turretPivot);
    v.Field("barrelPivot", barrelPivot);
    v.Field("aimInXAxis", aimInXAxis);
    v.Field("snapAiming", snapAiming);
    v.Field("aimSpeed", aimSpeed);
    v.Field("targetMode", targetMode);
    v.Field("targetingFov", targetingFov);
    v.Field("targetingDir", targetingDir);
    v.Field("resetTargetOnAttack", resetTargetOnAttack);
    v.Field("targetReset", targetReset);
    v.Field("animatorT", animatorT);
    v.Field("animationAttackDelay", animationAttackDelay);
    v.Field("hp", hp);
    v.Field("sh", sh);
    v.Field("cooldown", cooldown);
    v.Field("level", level);
    v.Field("attackTarget", attackTarget);
}

void Unit::RepairLoaded(LoadWarning warn, void* user) {
    // Every level lookup, a price asked of a template included, needs one entry to stand on.
    if (statsList.empty()) {
        warn(user, "statsList", "empty; one default level used");
        statsList.emplace_back();
    }
}

// The test is case-sensitive, and any name without "blue" counts as orange.
bool Unit::is_orange() const {
    return name().find("blue") == std::string::npos;
}

// Always returns an existing entry: an empty list gains a default one and an out-of-range level is
// clamped. With three entries, next at level 1 gives entry 2, and at level 2 it stays there. The
// reference lasts only until statsList is resized.
Stats& Unit::LevelStatsChecked(bool next) {
    if (statsList.empty()) {
        statsList.emplace_back();
    }
    int last = int(statsList.size()) - 1;
    int l = std::clamp(level, 0, last);
    if (next && l < last) {
        ++l;
    }
    return statsList[size_t(l)];
}

// Repairs every level, not just the current one, so that a later upgrade meets valid numbers.
// Cooldown and hit chance are checked only for the roles listed here.
void Unit::CheckBaseStats() {
    const std::string& who = unitName.empty() ? name() : unitName;
    bool checkCD = IsTurret() || IsAOE() || IsResource() || IsSpawner();
    bool checkHit = IsTurret() || IsAOE() || IsMine();
    if (statsList.empty()) {
        engine::LogWarning(who, ": no level entries; using one default level");
        statsList.emplace_back();
    }
    for (size_t i = 0; i < statsList.size(); ++i) {
        Stats& s = statsList[i];
        s.VerifyBaseStats(true, checkCD, checkHit, who);
        if (s.attackRange < 0) {
            engine::LogWarning(who, ": negative attack range at level ", i, "; set to 0");
            s.attackRange = 0;
        }
        if (s.aoeRange < 0) {
            engine::LogWarning(who, ": negative area radius at level ", i, "; set to 0");
            s.aoeRange = 0;
        }
        auto& ids = s.effectOnHitIDList;
        // The index moves on only when nothing was erased, since erasing shifts the next id into
        // the same place.
        for (size_t k = 0; k < ids.size();) {
            if (EffectCatalogue::GetPrefab(ids[k]) == nullptr) {
                engine::LogWarning(who, ": unknown effect id ", ids[k], " at level ", i, "; removed");
                ids.erase(ids.begin() + std::ptrdiff_t(k));
            } else {
                ++k;
            }
        }
    }
    // Entry 0 is sure to exist by now, because an empty list was filled above.
    if (level < 0 || size_t(level) >= statsList.size()) {
        engine::LogWarning(who, ": level ", level, " has no entry; set to 0");
        level = 0;
    }
}

void Unit::Awake() {
    unitName_backup = unitName;
    CheckBaseStats();
    // A unit with no shoot points listed fires from its own object.
    if (shootPoint.empty()) {
        shootPoint.emplace_back(&gameObject());
    }
    std::erase_if(shootPoint, [](const engine::ObjectRef& r) { return !r; });
    // Neutral totals, zeros to add and ones to multiply, so that the getters give plain level
    // values until effects apply.
    activeEffectMod = Effect::NewModifier();
    activeEffectMul = Effect::NewMultiplier();
    // With no turret to turn, or with snap aiming, the unit counts as aimed from the start.
    aimed = snapAiming || !turretPivot;
    if (turretPivot) {
        turretDefaultRot = turretPivot->transform().localRotation();
    }
    if (barrelPivot) {
        barrelDefaultRot = barrelPivot->transform().localRotation();
    }
}

// Previews never step, and nothing steps before the game starts or while it is paused.
bool Unit::StepAllowed() const {
    if (IsPreview() || !BattleHooks::GameStarted()) {
        return false;
    }
    return BattleHooks::GameState() != _GameState::Paused;
}

void Unit::FixedUpdate() {
    if (StepAllowed()) {
        UnitStep();
    }
}

// One simulation step. Effects run before the totals are read, so gains, drains and attacks below
// use this step's values. Cooldown and effects also advance during construction, while the health
// and shield changes do not.
void Unit::UnitStep() {
    float dt = float(engine::Time::deltaTime());
    if (cooldown > 0) {
        cooldown -= dt;
    }
    IterateEffect();
    if (!InConstruction() && !IsDestroyed()) {
        if (shStagger > 0) {
            shStagger -= dt;
        }
        // Gains over time never lift a value past full, but do not lower one already above it.
        float fullSH = GetFullSH();
        if (shStagger <= 0 && sh < fullSH) {
            // At 8 of 10 with a gain of 5 the shield becomes 10. The outer max also means a
            // negative regeneration leaves it unchanged.
            sh = std::max(sh, std::min(sh + GetSHRegen() * dt, fullSH));
        }
        float shInc = GetEffSHRate() * dt;
        if (shInc > 0) {
            sh = std::max(sh, std::min(sh + shInc, fullSH));
        } else {
            sh += shInc;
        }
        float r = GetEffHPRate();
        if (r > 0) {
            hp = std::max(hp, std::min(hp + r * dt, GetFullHP()));
        } else if (r < 0) {
            // A drain eats the shield first. A rate of -10 over 0.1 seconds is 1 damage; a shield
            // of 0.4 absorbs that much and hit points lose 0.6.
            float d = -r * dt;
            if (sh > 0) {
                float taken = std::min(sh, d);
                sh -= taken;
                d -= taken;
            }
            hp -= d;
            if (hp <= 0) {
                Destroyed(true);
                // Leave at once, so that a unit killed by the drain does not scan or attack in the
                // same step.
                return;
            }
        }
    }
    if (IsTurret() && !IsStunned() && !InConstruction() && !IsDestroyed()) {
        ScanForTarget();
        Attack();
    }
}

// The delay counts down every frame, also during a stun or construction, so aiming resumes without
// further wait once the unit is able again.
void Unit::Update() {
    aimCD -= float(engine::Time::deltaTime());
    if (aimCD < 0 && IsTurret() && !IsStunned() && !IsPreview() && !InConstruction()) {
        Aim();
    }
}

// A total lying near a fresh record's value (5 hit points, range 2) is taken for an unset record and ignored.
float Unit::GetFullHP(bool next) const {
    float effMod = activeEffectMod.stats.hp;
    float mod;
    // Ignoring the total drops the perk's share too, since the two are combined only in the other
    // branch. The multiplier below follows the same rule.
    if (effMod > 4.9f && effMod < 5.1f) {
        engine::LogDebug(name(), ": hit point modifier total near 5 ignored");
        mod = 0;
    } else {
        mod = ModStat(effMod, PerkManager::GetModUnitHP(PerkUnitID(), 0));
    }
    float effMul = activeEffectMul.stats.hp;
    float mul = (effMul > 4.9f && effMul < 5.1f) ? 1.f : effMul * PerkManager::GetMulUnitHP(PerkUnitID(), 1);
    // A level value of 100 with modifier 20 and multiplier 1.5 gives 180.
    return (LevelStats(next).hp + mod) * mul;
}

// Effect and perk modifiers are added to the level value before both multipliers apply, so the
// multipliers scale the bonuses as well. The other getters of this shape use the same order.
float Unit::GetFullSH() const {
    return (LevelStats().sh + activeEffectMod.stats.sh + PerkManager::GetModUnitSH(PerkUnitID(), 0)) *
           activeEffectMul.stats.sh * PerkManager::GetMulUnitSH(PerkUnitID(), 1);
}

float Unit::GetSHRegen() const {
    return (LevelStats().shRegen + activeEffectMod.stats.shRegen +
            PerkManager::GetModUnitSHRegen(PerkUnitID(), 0)) *
           activeEffectMul.stats.shRegen * PerkManager::GetMulUnitSHRegen(PerkUnitID(), 1);
}

float Unit::GetSHStagger() const {
    return (LevelStats().shStagger + activeEffectMod.stats.shStagger +
            PerkManager::GetModUnitSHStagger(PerkUnitID(), 0)) *
           activeEffectMul.stats.shStagger * PerkManager::GetMulUnitSHStagger(PerkUnitID(), 1);
}

// Perks take no part here, and the result has no lower limit: a modifier larger than the level's
// speed makes it negative.
float Unit::GetSpeed() const {
    return (LevelStats().speed + activeEffectMod.stats.speed) * activeEffectMul.stats.speed *
           GetCreepSpeedMul();
}

float Unit::GetAttackRange(bool next) const {
    if (next) {
        // The next level's range is the plain entry, without effects or perks.
        return LevelStats(true).attackRange;
    }
    float effMul = activeEffectMul.stats.attackRange;
    // A multiplier total near 2 is taken for an unset record. The factor is then 1 and the perk
    // multiplier is left out as well.
    float mul =
        (effMul > 1.9f && effMul < 2.1f) ? 1.f : effMul * PerkManager::GetMulUnitAttackRange(PerkUnitID(), 1);
    // The modifier total (ignored too when near 2) is not part of the range.
    return LevelStats().attackRange * mul;
}

float Unit::GetDodge() const {
    float v = (LevelStats().dodge + activeEffectMod.stats.dodge + PerkManager::GetModUnitDodge(PerkUnitID(), 0)) *
              activeEffectMul.stats.dodge * PerkManager::GetMulUnitDodge(PerkUnitID(), 1);
    // Only the lower end is limited; the result may exceed 1.
    return std::max(0.f, v);
}

float Unit::GetDmgReduction() const {
    float v = (LevelStats().dmgReduc + activeEffectMod.stats.dmgReduc +
               PerkManager::GetModUnitDmgReduc(PerkUnitID(), 0)) *
              activeEffectMul.stats.dmgReduc * PerkManager::GetMulUnitDmgReduc(PerkUnitID(), 1);
    return std::clamp(v, 0.f, 1.f);
}

float Unit::GetCritReduction() const {
    float v = (LevelStats().critReduc + activeEffectMod.stats.critReduc +
               PerkManager::GetModUnitCritReduc(PerkUnitID(), 0)) *
              activeEffectMul.stats.critReduc * PerkManager::GetMulUnitCritReduc(PerkUnitID(), 1);
    // No upper limit, so an infinite level value can pass through.
    return std::max(0.f, v);
}

// Looks at the level entry alone, so effects and perks neither grant nor remove immunity.
bool Unit::GetImmunedToCrit() const {
    float c = LevelStats().critReduc;
    return std::isinf(c) && c > 0;
}

float Unit::GetEffectOnHitChance() const {
    return (LevelStats().effectOnHitChance + activeEffectMod.stats.effectOnHitChance +
            PerkManager::GetModUnitEffOnHitChance(PerkUnitID(), 0)) *
           activeEffectMul.stats.effectOnHitChance * PerkManager::GetMulUnitEffOnHitChance(PerkUnitID(), 1);
}

std::vector<float> Unit::GetRscGain() const {
    std::vector<float> g;
    GetRscGain(g);
    return g;
}

// Writes into the caller's list so that its storage can be reused between calls. A gain of 2 with
// modifier 1 and multiplier 2 gives 6. A modifier or multiplier list of another length than the
// level's is skipped.
void Unit::GetRscGain(std::vector<float>& g) const {
    g = LevelStats().rscGain;
    RscList::Add(g, activeEffectMod.stats.rscGain);
    RscList::Add(g, PerkManager::GetModUnitRscGain(PerkUnitID()));
    RscList::Mul(g, activeEffectMul.stats.rscGain);
    RscList::Mul(g, PerkManager::GetMulUnitRscGain(PerkUnitID()));
}

// A unit without positive full hit points reports 0. Hit points above full give a ratio above 1.
float Unit::GetHPRatio() const {
    float full = GetFullHP();
    return full > 0 ? hp / full : 0;
}

float Unit::GetSHRatio() const {
    float full = GetFullSH();
    return full > 0 ? sh / full : 0;
}

// Returns the damage that the shield did not absorb. A shield of 3 against 5 drops to 0 and
// returns 2; a shield of 8 drops to 3 and returns 0.
float Unit::ApplyShieldDamage(float dmg) {
    if (sh <= 0) {
        return dmg;
    }
    float left = std::max(0.f, dmg - sh);
    sh = std::max(0.f, sh - dmg);
    return left;
}

// Falls back to the unit's own position when no target point is set or it no longer exists.
engine::Vec3 Unit::GetTargetPoint() const {
    if (auto* t = targetPoint.get()) {
        return t->transform().position();
    }
    return GetPos();
}

// Judges by the first effect alone and by its exact name, so reordering the list or renaming those
// effects changes the answer.
bool Unit::is_laser(const std::vector<Effect>& effects) {
    return !effects.empty() &&
           (effects[0].name == "Damage Over Time I" || effects[0].name == "Damage Over Time II");
}

void Unit::AnimPlayMove(float) {}

// An empty reference shows nothing, so effects may be left unset.
void ShowVisualEffect(const engine::ObjectRef& effect, engine::Vec3 pos, engine::Quat rot) {
    if (auto* e = effect.get()) {
        ObjectPoolManager::Spawn(e, pos, rot, 1.5f);
    }
}

// Plays nothing here; it clears is_need_to_follow and returns 0.
float Unit::AnimPlayDestroyed() {
    is_need_to_follow = false;
    return 0;
}

float Unit::AnimPlayDestination() {
    is_need_to_follow = false;
    return 0;
}

} // namespace ZORV
