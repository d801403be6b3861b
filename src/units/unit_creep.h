#pragma once
// A moving battle unit: walks its route to the base at the end, may shoot, splash, buff or drop further
// creeps on the way, and pays its reward to the other side when killed. Every creep comes from the object
// pool and is reused, so all per-life state is set in Init.
#include <string>
#include <vector>

#include "units/creep_route.h"
#include "units/unit.h"

namespace ZORV {

class UnitCreep;

// Stat scaling of creeps dropped or released by another creep; a negative factor means no override.
struct SubUnitOverride {
    float mulHP = 0.5f, mulSH = 0.5f, mulSpd = 0.5f, mulExp = 0.5f, mulRsc = 0.5f;
    float GetHP(const UnitCreep& parent) const;
    float GetSH(const UnitCreep& parent) const;
    float GetSpd(const UnitCreep& parent) const;
    int GetExp(const UnitCreep& parent) const;
    std::vector<int> GetRsc(const UnitCreep& parent, const std::vector<int>& fallback) const;
    void VisitFields(engine::FieldVisitor& v);
};

class UnitCreep : public Unit {
    ZORV_COMPONENT(UnitCreep)
public:
    // What a walking creep's every step reads comes first, together.
    CreepRoute* path = nullptr; // null once the destination is reached
    int wpIdx = 0;
    int subWpIdx = 0;
    _CreepType creepType = _CreepType::Default;
    _PathOffsetMode pathOffsetMode = _PathOffsetMode::AlignToPath;
    bool flying = false;
    bool reverse = false;
    bool stopToAttack = false;
    bool faceTravelingDir = true;
    bool snapToDir = true;
    // Set when the creep reached its base; until the next Init it can no longer be hit or counted again.
    bool arrived = false;
    float currentSpeed = 0;
    float speedMultiplier = 1;
    float stopToAttackCD = 0;
    float lastAttackTime = 0;
    engine::Vec3 pathOffsetV;
    engine::Vec3 lastTargetPos;
    engine::Vec3 targetPos;
    std::vector<engine::Vec3> subPath;

    int waveIdx = 0;
    float rotateSpeed = 12;
    float pathOffset = 0;
    int attackLimitPerStop = 3;
    int attackLimitPerStopCounter = 0;
    float stopToAttackCooldown = 3;
    float lifeGainedOnDestroyedChance = 0;
    int lifeGainedOnDestroyed = 0;
    int expGainOnDestroyed = 0;
    std::vector<int> rscGainOnDestroyed;
    int lifeLostOnDestination = 1;
    engine::ObjectRef effectSpawn, effectDestroyed, effectDestination;
    std::string soundSpawn, soundDestroyed, soundDestination;
    float cachedHP = -1, cachedSH = -1, cachedSpd = -1;
    std::vector<int> cachedRscOnDestroy;
    std::vector<engine::Ref<UnitCreep>> supportTgtList;
    std::vector<engine::Ref<UnitCreep>> supportSrcList;
    std::vector<engine::Vec3> altPath;
    std::vector<CreepRoute*> prevPathList;
    engine::Vec3 lastPathOffsetV;
    engine::ObjectRef spawnerPrefab; // template object carrying a UnitCreep
    int spawnerCount = 1;
    SubUnitOverride spawnerOverride;
    engine::ObjectRef spawnOnDestroyed;
    int sodCount = 1;
    SubUnitOverride sodOverride;

    // Whether flying creeps may take the flying bypass of platforms (the path search's setting).
    static inline bool flyingBypassEnabled = true;

    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void Update() override;

    _UnitType GetUnitType() const override { return _UnitType::Creep; }
    bool IsCreep() const override { return true; }
    UnitCreep* GetCreep() override { return this; }
    bool IsTurret() const override { return creepType == _CreepType::Turret; }
    bool IsAOE() const override { return creepType == _CreepType::AOE; }
    bool IsSupport() const override { return creepType == _CreepType::Support; }
    bool IsSpawner() const override { return creepType == _CreepType::Spawner; }
    bool IsFlying() const override { return flying; }
    bool CreepIsOnAttackCD() const override { return stopToAttack && stopToAttackCD > 0; }
    void CreepAttackCount() override;
    float GetCreepSpeedMul() const override { return speedMultiplier; }
    float GetPathDist() const override { return path ? path->GetDistanceToEnd() : 0; }
    int GetWPIdx() const override { return wpIdx; }
    int GetSubWPIdx() const override { return subWpIdx; }
    float GetDistToNextWP() const override { return float(subWpIdx); }
    float GetDistToTargetPos() const override { return engine::Distance(GetPos(), targetPos); }
    void Destroyed(bool spawnEffDestroyed) override;
    bool IsDestroyed() const override { return arrived || Unit::IsDestroyed(); }

    // Starts a life on `p`: indices, offsets, position (with `resetPos`), full hit points and shield.
    void Init(int waveIndex, CreepRoute* p, int wpIndex, int subWpIndex, bool resetPos, bool rr,
              const std::vector<CreepRoute*>* prevP = nullptr,
              const std::vector<engine::Vec3>* sPath = nullptr);

    // Overrides of the level record made by the spawn manager before Init; -1 (or any value <= 0) puts the
    // template's own value back.
    void SetHP(float v);
    void SetSH(float v);
    void SetSpeed(float v);
    void ResetHP();
    void ResetSH();
    void ResetSpeed();
    // Installs `list` as the reward, or the creep's own reward when null.
    void SetRscGainOnDestroy(const std::vector<int>* list);
    void ResetRscGainOnDestroy();

    UnitCreep* SpawnSubCreep(const engine::GameObject* tmpl, float orHP, float orSH, float orSpd,
                             int orRscExp, const std::vector<int>* orRsc);
    void SetAlternatePath(std::vector<engine::Vec3> p) { altPath = std::move(p); }
    void ForceAltPath();
    void Reverse();
    void ClearReverse();
    engine::Vec3 GetTargetPos() const { return targetPos; }
    engine::Vec3 GetLastTargetPos() const { return lastTargetPos; }
    float GetMoveAngle() const;
    bool EnableBypass() const { return flying && flyingBypassEnabled; }
    void ResetPathOffset();

    void ReachDestination();
    void ClearBuffOnTarget(UnitCreep* target);
    void SupportClearAllTarget();

protected:
    void GetTargetCandidates(std::vector<Unit*>& out) const override;

private:
    void Move();
    void ReverseStep();
    void CreepFunction();
    engine::Vec3 AlignedOffset();
    engine::Vec3 PointAfterTarget();
    void SpawnSubCreeps(const engine::ObjectRef& tmpl, int count, const SubUnitOverride& o);
    void PlaceAtStart();

    std::vector<engine::Vec3> wpScratch_, peekScratch_;
    engine::Vec3 facedDir_;
    engine::Quat facedRot_;
};

} // namespace ZORV
