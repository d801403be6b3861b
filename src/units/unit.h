#pragma once
// The base of every fighting object, towers and creeps: stats per level, hit points and shield, the
// running effect totals, the stat getters, per-step upkeep, targeting and attacks.
#include <cstdint>
#include <string>
#include <vector>

#include "core/catalogue_entry.h"
#include "core/enums.h"
#include "platform/engine/component.h"
#include "units/attack_info.h"
#include "units/effect.h"
#include "units/stats.h"

namespace ZORV {

class UnitTower;
class UnitCreep;

class Unit : public engine::Component, public CatalogueEntry {
    ZORV_COMPONENT(Unit)
public:
    Unit() = default;
    Unit(const Unit&) = default;

    int GetCatalogueID() const override { return prefabID; }
    std::string GetCatalogueName() const override { return unitName; }

    // What every physics step and every attack reads comes first, so that one unit's step touches few
    // cache lines. Running state:
    float hp = 10;
    float sh = 0;
    float shStagger = 0;
    float cooldown = 0;
    int level = 0;
    bool aimed = false;
    float aimCD = 0;
    // and configuration:
    int prefabID = -1;
    float unitRadius = 0.25f;
    std::vector<Stats> statsList{Stats{}};
    std::vector<int> effectImmunityList;
    // Running state again.
    std::vector<Effect> allEffectList;
    engine::Ref<Unit> attackTarget;
    Effect activeEffectMod = Effect::NewModifier();
    Effect activeEffectMul = Effect::NewMultiplier();

    // Configuration.
    int instanceID = -1;
    std::string unitName;
    std::string unitName_backup;
    std::string icon;
    std::string desp = "unit description";
    engine::ObjectRef targetPoint;

    engine::ObjectRef shootObject; // template of the projectile
    std::vector<engine::ObjectRef> shootPoint;
    float shootPointSpacing = 0.2f;
    engine::ObjectRef turretPivot;
    engine::ObjectRef barrelPivot;
    bool aimInXAxis = true;
    bool snapAiming = true;
    float aimSpeed = 20;
    _TargetMode targetMode = _TargetMode::NearestToDestination;
    float targetingFov = 360;
    float targetingDir = 0;
    bool resetTargetOnAttack = false;
    bool targetReset = true;

    engine::ObjectRef animatorT;
    float animationAttackDelay = 0;
    std::string clipIdle, clipHit, clipDestroyed, clipAttack, clipMove, clipSpawn, clipDestination,
        clipConstruct, clipDeconstruct;

    // Running state.
    std::vector<int> cachedEffOnHitList;
    bool turretShifted = false;
    bool resetingAim = false;
    engine::Quat turretDefaultRot;
    engine::Quat barrelDefaultRot;
    bool is_need_to_follow = false;

    void VisitFields(engine::FieldVisitor& v) override;
    void RepairLoaded(LoadWarning warn, void* user) override;

    // Kinds and per-kind answers; towers and creeps override them.
    virtual _UnitType GetUnitType() const { return _UnitType::Tower; }
    virtual bool IsTower() const { return false; }
    virtual bool IsCreep() const { return false; }
    // The id the perk queries know this unit by. Tower and creep catalogues number their entries alike, and
    // a perk's id list names towers, so a creep asks under a key of its own: only perks for every unit
    // reach it.
    int PerkUnitID() const { return IsTower() ? prefabID : kCreepPerkKey - prefabID; }
    static constexpr int kCreepPerkKey = -2;
    virtual UnitTower* GetTower() { return nullptr; }
    virtual UnitCreep* GetCreep() { return nullptr; }
    virtual void CreepAttackCount() {}
    virtual bool CreepIsOnAttackCD() const { return false; }
    virtual float GetCreepSpeedMul() const { return 1; }
    virtual bool IsPreview() const { return false; }
    virtual bool InConstruction() const { return false; }
    virtual void Destroyed(bool /*spawnEffDestroyed*/) {}
    virtual bool IsTurret() const { return false; }
    virtual bool IsAOE() const { return false; }
    virtual bool IsSupport() const { return false; }
    virtual bool IsResource() const { return false; }
    virtual bool IsMine() const { return false; }
    virtual bool IsSpawner() const { return false; }
    virtual _TargetGroup GetTargetGroup() const { return _TargetGroup::All; }
    virtual bool IsFlying() const { return false; }
    virtual float GetPathDist() const { return 0; }
    virtual int GetWPIdx() const { return 0; }
    virtual int GetSubWPIdx() const { return 0; }
    virtual float GetDistToNextWP() const { return 0; }
    virtual float GetDistToTargetPos() const { return 0; }

    void Awake() override;
    void FixedUpdate() override;
    void Update() override;

    // Side: blue when the object's name holds "blue" (case-sensitive), otherwise orange.
    bool is_orange() const;

    // The level's record, or the next level's with `next` (the current one when there is none).
    const Stats& LevelStats(bool next = false) const { return const_cast<Unit*>(this)->LevelStats(next); }
    Stats& LevelStats(bool next = false) {
        // Every stat getter comes here, several times per attack: the usual case answers at once.
        if (!next && level >= 0 && size_t(level) < statsList.size()) {
            return statsList[size_t(level)];
        }
        return LevelStatsChecked(next);
    }
    bool HasNextLevel() const { return size_t(level) + 1 < statsList.size(); }

    // Stat getters: (level value + effect modifier + perk modifier) x effect multiplier x perk multiplier,
    // with the exceptions noted in the definitions.
    float GetFullHP(bool is_next_level = false) const;
    float GetFullSH() const;
    float GetSHRegen() const;
    float GetSHStagger() const;
    float GetSpeed() const;
    float GetAttackRange(bool is_next_lvl = false) const;
    float GetDodge() const;
    float GetDmgReduction() const;
    float GetCritReduction() const;
    bool GetImmunedToCrit() const;
    float GetEffectOnHitChance() const;
    float GetDamageMin(bool n = false) const { return LevelStats(n).damageMin; }
    float GetDamageMax(bool n = false) const { return LevelStats(n).damageMax; }
    float GetAOERange(bool n = false) const { return LevelStats(n).aoeRange; }
    float GetCooldown(bool n = false) const { return LevelStats(n).cooldown; }
    float GetHit(bool n = false) const { return LevelStats(n).hit; }
    float GetCritChance(bool n = false) const { return LevelStats(n).critChance; }
    float GetCritMultiplier(bool n = false) const { return LevelStats(n).critMultiplier; }
    int GetArmorType() const { return LevelStats().armorType; }
    int GetDamageType() const { return LevelStats().damageType; }
    std::vector<float> GetRscGain() const;
    // The same into `out` (its content replaced).
    void GetRscGain(std::vector<float>& out) const;
    float GetHP() const { return hp; }
    float GetSH() const { return sh; }
    float GetHPRatio() const;
    float GetSHRatio() const;
    bool GetEffStun() const { return activeEffectMod.stun; }
    bool IsStunned() const { return activeEffectMod.stun; }
    float GetEffHPRate() const { return activeEffectMod.stats.hpRate * activeEffectMul.stats.hpRate; }
    float GetEffSHRate() const { return activeEffectMod.stats.shRate * activeEffectMul.stats.shRate; }

    // Returns the damage left for the hit points after the shield took its share.
    float ApplyShieldDamage(float dmg);
    virtual bool IsDestroyed() const { return hp <= 0 || !gameObject().activeInHierarchy(); }
    engine::Vec3 GetPos() const { return transform().position(); }
    engine::Vec3 GetTargetPoint() const;
    float GetRadius() const { return unitRadius; }
    engine::GameObject* GetObj() const { return &gameObject(); }
    engine::Transform* GetT() const { return &transform(); }
    Unit* GetUnit() { return this; }
    static bool is_laser(const std::vector<Effect>& effects);

    // Targeting and attack.
    void ScanForTarget();
    void Attack();
    float GetDetectionRange(const Unit* tgt) const { return GetAttackRange() + (tgt ? tgt->unitRadius : 0); }
    bool UseDirectionalTargeting() const { return targetingFov > 0 && targetingFov < 360; }
    void CycleTargetMode() { targetMode = _TargetMode((int(targetMode) + 1) % 5); }
    void Aim();
    void SetAim(bool a) { aimed = a; }
    engine::Routine ResetAim();
    // Delivers an attack to this unit: splash, damage through the shield, heals, on-hit effects.
    void ApplyAttack(AttackInfo aInfo);
    virtual std::vector<Effect> GetEffectOnHit(bool is_next_lvl = false);
    // GetEffectOnHit(false) as one list shared by this unit's attacks; made again only when something it
    // depends on changed (level, effect ids, perks, the effect catalogue).
    const SharedEffects& SharedEffectOnHit();

    // Effects.
    void ApplyEffect(const Effect& e);
    void IterateEffect();
    void UpdateActiveEffect();
    void ClearAllEffect();
    // Storage for this many effects at once, each with room for any catalogue effect, made now so that
    // taking them on in play does not allocate. A crowded late game shows at most two at once on a unit.
    void ReserveEffectRoom(size_t count = kEffectRoom);
    static constexpr size_t kEffectRoom = 2;

    // Animation hooks; without an animator they do nothing and take no time.
    void AnimPlayMove(float speed);
    void AnimPlayHit() {}
    float AnimPlayAttack() const { return animatorT ? animationAttackDelay : 0; }
    void AnimPlaySpawn() {}
    void AnimPlayConstruct() {}
    void AnimPlayDeconstruct() {}
    float AnimPlayDestroyed();
    float AnimPlayDestination();
    void AnimReset() {}

    // Panel texts of the tower panel.
    std::string get_stats_descr_left(bool is_next_lvl) const;
    std::string get_stats_descr_right(bool is_next_lvl) const;

    // A support source of `kind` stops buffing this unit: every effect of its stamp (prototype and level)
    // ends, not only the first, unless another source left in `others` gives effects of the same stamp.
    template <class Src>
    void EndSupportBuff(const Src& source, _SrcType kind, const std::vector<engine::Ref<Src>>& others) {
        for (const auto& r : others) {
            const Src* s = r.get();
            if (s && s->prefabID == source.prefabID && s->level == source.level) {
                return;
            }
        }
        for (Effect& e : allEffectList) {
            if (e.srcType == kind && e.srcPrefabID == source.prefabID && e.ID == source.level) {
                e.durationRemain = 0;
            }
        }
    }

protected:
    // The whole rule: an empty list gets a default record, the level is clamped, `next` steps up one.
    Stats& LevelStatsChecked(bool next);
    // The per-step upkeep shared by every unit: cooldown, effects, shield, rates, then the turret step.
    void UnitStep();
    // Game started, not paused, not a preview.
    bool StepAllowed() const;
    void CheckBaseStats();
    engine::Routine ShootRoutine(AttackInfo aInfo, float animDelay);
    void FireMuzzle(size_t i, AttackInfo& aInfo);
    // Candidates for the scan; towers list creeps, creeps list towers.
    virtual void GetTargetCandidates(std::vector<Unit*>& out) const;

private:
    float ModStat(float effMod, float perk) const { return effMod + perk; }

    // What the shared on-hit list was made from.
    struct OnHitKey {
        int level = -1;
        int prefabID = -1;
        uint64_t catalogue = 0;
        std::vector<int> ids, cachedIdx, unitPerks, effectPerks;
    };
    bool OnHitKeyMatches() const;
    void StoreOnHitKey();
    SharedEffects onHit_;
    OnHitKey onHitKey_;
    // Effects that ended, kept so that the next effect taken on reuses their storage instead of the heap.
    std::vector<Effect> spareEffects_;
};

// Shows a visual effect template from the pool at `pos` for its usual 1.5 s.
void ShowVisualEffect(const engine::ObjectRef& effect, engine::Vec3 pos,
                      engine::Quat rot = engine::Quat::Identity());

// Rotation helpers of aiming.
float QuatAngle(engine::Quat a, engine::Quat b);
engine::Quat QuatSlerp(engine::Quat a, engine::Quat b, float t);

} // namespace ZORV
