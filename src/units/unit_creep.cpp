/*
 * Runs one life of a pooled creep, from set-up to arrival or death. Init fills the per-life state
 * and enters a route. FixedUpdate then does the base upkeep, the walk, the turret's stop-and-shoot
 * timing and the splash, buff or spawn function, in that order, while Update turns the body toward
 * targetPos. ReachDestination and Destroyed end the life and hand the object back to the pool,
 * except that a looping route starts another lap. Stat overrides go into the level record before
 * Init, which fills hp and sh from the full values.
 */
#include "units/unit_creep.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/zorv.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "presentation/object_pool.h"
#include "units/battle_hooks.h"
#include "units/unit_registry.h"

namespace ZORV {

namespace {
// Scratch list of the creep functions; they never nest.
std::vector<Unit*>& CreepScratch() {
    static std::vector<Unit*> v;
    return v;
}
} // namespace

// ---- sub-unit overrides ----

float SubUnitOverride::GetHP(const UnitCreep& p) const {
    // A parent with 100 full hit points and a factor of 0.5 gives 50. A factor of 0 gives 0, which
    // SetHP treats like -1 and answers with the template's own value.
    return mulHP < 0 ? -1 : p.GetFullHP() * mulHP;
}
float SubUnitOverride::GetSH(const UnitCreep& p) const {
    return mulSH < 0 ? -1 : p.GetFullSH() * mulSH;
}
float SubUnitOverride::GetSpd(const UnitCreep& p) const {
    return mulSpd < 0 ? -1 : p.GetSpeed() * mulSpd;
}
int SubUnitOverride::GetExp(const UnitCreep& p) const {
    // Halves go to the even neighbour: 5 * 0.5 = 2.5 becomes 2, while 7 * 0.5 = 3.5 becomes 4.
    return mulExp < 0 ? -1 : int(engine::RoundHalfEven(float(p.expGainOnDestroyed) * mulExp));
}
// Scales the parent's reward, not the template's; `fallback` is returned unscaled when the factor
// is negative. A factor of 0 is a real override here and yields a reward of zeros.
std::vector<int> SubUnitOverride::GetRsc(const UnitCreep& p, const std::vector<int>& fallback) const {
    if (mulRsc < 0) {
        return fallback;
    }
    std::vector<int> out = p.rscGainOnDestroyed;
    // Money amounts round to the nearest integer, halves to even.
    for (int& v : out) {
        v = int(engine::RoundHalfEven(float(v) * mulRsc));
    }
    return out;
}
void SubUnitOverride::VisitFields(engine::FieldVisitor& v) {
    v.Field("mulHP", mulHP);
    v.Field("mulSH", mulSH);
    v.Field("mulSpd", mulSpd);
    v.Field("mulExp", mulExp);
    v.Field("mulRsc", mulRsc);
}

// ---- set-up ----

void UnitCreep::VisitFields(engine::FieldVisitor& v) {
    Unit::VisitFields(v);
    v.Field("creepType", creepType);
    v.Field("flying", flying);
    v.Field("faceTravelingDir", faceTravelingDir);
    v.Field("snapToDir", snapToDir);
    v.Field("rotateSpeed", rotateSpeed);
    v.Field("pathOffsetMode", pathOffsetMode);
    v.Field("stopToAttack", stopToAttack);
    v.Field("attackLimitPerStop", attackLimitPerStop);
    v.Field("stopToAttackCooldown", stopToAttackCooldown);
    v.Field("lifeGainedOnDestroyedChance", lifeGainedOnDestroyedChance);
    v.Field("lifeGainedOnDestroyed", lifeGainedOnDestroyed);
    v.Field("expGainOnDestroyed", expGainOnDestroyed);
    v.Field("rscGainOnDestroyed", rscGainOnDestroyed);
    v.Field("lifeLostOnDestination", lifeLostOnDestination);
    v.Field("effectSpawn", effectSpawn);
    v.Field("effectDestroyed", effectDestroyed);
    v.Field("effectDestination", effectDestination);
    v.Field("soundSpawn", soundSpawn);
    v.Field("soundDestroyed", soundDestroyed);
    v.Field("soundDestination", soundDestination);
    v.Field("spawnerPrefab", spawnerPrefab);
    v.Field("spawnerCount", spawnerCount);
    v.Field("spawnerOverride", spawnerOverride);
    v.Field("spawnOnDestroyed", spawnOnDestroyed);
    v.Field("sodCount", sodCount);
    v.Field("sodOverride", sodOverride);
    v.Field("cachedHP", cachedHP);
    v.Field("cachedSH", cachedSH);
    v.Field("cachedSpd", cachedSpd);
}

void UnitCreep::Awake() {
    Unit::Awake();
    // Gives the reward one entry per resource: with three resources {5} becomes {5, 0, 0}, and
    // surplus entries are cut off.
    rscGainOnDestroyed.resize(size_t(BattleHooks::ResourceCount()), 0);
}

// Registration follows the enabled state, so this must stay paired with the removal in OnDisable.
void UnitCreep::OnEnable() {
    UnitRegistry::AddCreep(this);
}
void UnitCreep::OnDisable() {
    UnitRegistry::RemoveCreep(this);
}

void UnitCreep::Init(int waveIndex, CreepRoute* p, int wpIndex, int subWpIndex, bool resetPos, bool rr,
                     const std::vector<CreepRoute*>* prevP, const std::vector<engine::Vec3>* sPath) {
    // Everything of a previous life goes.
    arrived = false;
    attackTarget = nullptr;
    // Clearing moves the old effects to the spare list, where ReserveEffectRoom counts them toward
    // the room it tops up.
    ClearAllEffect();
    ReserveEffectRoom();
    supportTgtList.clear();
    supportSrcList.clear();
    altPath.clear();
    attackLimitPerStopCounter = 0;
    stopToAttackCD = 0;
    lastAttackTime = 0;
    speedMultiplier = 1;
    currentSpeed = 0;
    shStagger = 0;
    aimCD = 0;

    waveIdx = waveIndex;
    wpIdx = std::max(wpIndex, 0);
    subWpIdx = std::max(subWpIndex, 0);
    reverse = rr;
    // Filled in place: a creep taken again from the pool keeps its buffers.
    if (prevP) {
        prevPathList = *prevP;
    } else {
        prevPathList.clear();
    }
    path = p;
    if (path) {
        // Each enter needs one matching OnCreepExit; Move, ReverseStep, ReachDestination and
        // Destroyed make it when the creep leaves the route.
        path->OnCreepEnter(*this);
    }
    // Points handed in win over the route's own, so a sub-creep continues on exactly the points
    // its parent was walking.
    if (sPath) {
        subPath = *sPath;
    } else if (path) {
        path->GetWP(wpIdx, EnableBypass(), subPath);
    } else {
        subPath.clear();
    }
    // The next waypoint's points are read into the spare buffer and swapped in; sizing it now keeps the
    // first corner from allocating in the middle of a step.
    wpScratch_.reserve(subPath.size());

    auto& rnd = engine::Rand();
    // Without a route the range is zero and the creep gets no offset.
    float d = path ? path->GetDynamicOffset() : 0;
    switch (pathOffsetMode) {
    case _PathOffsetMode::AlignToPath:
        pathOffset = rnd.Range(-d, d);
        if (!subPath.empty()) {
            // AlignedOffset measures the incoming leg from lastTargetPos, which would otherwise
            // still hold a point of the previous life. Set to the target itself, that leg has no
            // length and the lane follows the outgoing direction alone.
            lastTargetPos = subPath[std::min(size_t(subWpIdx), subPath.size() - 1)];
        }
        pathOffsetV = AlignedOffset();
        break;
    case _PathOffsetMode::Simple: {
        float x = rnd.Range(-d, d);
        float z = rnd.Range(-d, d);
        // This offset is fixed in world space for the whole life; Move recomputes the offset in
        // AlignToPath mode only.
        pathOffsetV = {x, 0, z};
        break;
    }
    case _PathOffsetMode::None:
        pathOffsetV = {};
        pathOffset = 0;
        break;
    }
    if (resetPos) {
        PlaceAtStart();
    }
    // Must follow PlaceAtStart. With targetPos on the creep itself, Update finds no direction to
    // face and leaves the starting rotation alone until the first Move picks a point.
    lastTargetPos = GetPos();
    targetPos = GetPos();
    hp = GetFullHP();
    sh = GetFullSH();
    // The creep starts on cooldown, so CreepFunction does not act in the first step of a life with
    // a positive cooldown.
    cooldown = GetCooldown();

    ShowVisualEffect(effectSpawn, GetPos());
    BattleHooks::PlaySound(soundSpawn, GetPos());
    AnimReset();
    AnimPlaySpawn();
    // Announced last, when position, health and route are already in place for whoever is told.
    ZORV::OnNewUnit(this);
}

// Puts the creep on the first point of waypoint 0, whatever wpIdx says, shifted by pathOffsetV.
// The offset must therefore be computed before this call, as both Init and ReachDestination do.
void UnitCreep::PlaceAtStart() {
    if (!path) {
        return;
    }
    auto wp0 = path->GetWP(0, EnableBypass());
    if (wp0.empty()) {
        return;
    }
    transform().SetPosition(wp0[0] + pathOffsetV);
    // The registry is told about the jump, since this move does not come from an ordinary walking
    // step.
    UnitRegistry::CreepTeleported();
    if (faceTravelingDir && path->GetWPCount() > 1) {
        auto wp1 = path->GetWP(1, EnableBypass());
        if (!wp1.empty()) {
            // The offset is part of both ends and cancels out, so the body faces parallel to the
            // route.
            engine::Vec3 dir = wp1[0] + pathOffsetV - GetPos();
            if (dir.SqrLength() > 1e-12f) {
                transform().SetRotation(engine::Quat::LookRotation(dir));
            }
        }
    }
}

// ---- stat overrides ----

void UnitCreep::SetHP(float v) {
    Stats& s = LevelStats();
    if (cachedHP < 0) {
        cachedHP = s.hp;
    }
    s.hp = v > 0 ? v : cachedHP;
}
void UnitCreep::SetSH(float v) {
    Stats& s = LevelStats();
    // The cache counts as unset while negative, so a template with a shield of 0 is still
    // remembered correctly.
    if (cachedSH < 0) {
        cachedSH = s.sh;
    }
    s.sh = v > 0 ? v : cachedSH;
}
void UnitCreep::SetSpeed(float v) {
    Stats& s = LevelStats();
    if (cachedSpd < 0) {
        cachedSpd = s.speed;
    }
    s.speed = v > 0 ? v : cachedSpd;
}
// Does nothing until SetHP has run once, as there is no remembered value before that. The cache is
// kept, so override and reset can alternate.
void UnitCreep::ResetHP() {
    if (cachedHP >= 0) {
        LevelStats().hp = cachedHP;
    }
}
void UnitCreep::ResetSH() {
    if (cachedSH >= 0) {
        LevelStats().sh = cachedSH;
    }
}
void UnitCreep::ResetSpeed() {
    if (cachedSpd >= 0) {
        LevelStats().speed = cachedSpd;
    }
}
// Here an empty cache means nothing is remembered yet. The list is copied, so the caller may pass
// a local one and share it between several creeps.
void UnitCreep::SetRscGainOnDestroy(const std::vector<int>* list) {
    if (cachedRscOnDestroy.empty()) {
        cachedRscOnDestroy = rscGainOnDestroyed;
    }
    rscGainOnDestroyed = list ? *list : cachedRscOnDestroy;
}
void UnitCreep::ResetRscGainOnDestroy() {
    if (!cachedRscOnDestroy.empty()) {
        rscGainOnDestroyed = cachedRscOnDestroy;
    }
}

// ---- every step ----

void UnitCreep::FixedUpdate() {
    if (!StepAllowed()) {
        return;
    }
    // The step reads the level record, the placement and the point walked to, each far from this object
    // in memory; asked for now, they arrive while the upkeep runs.
    const Stats& st = LevelStats();
    // Prefetches are hints and change no result; the index is still checked before the address of
    // a path point is formed.
    __builtin_prefetch(&st.sh);
    __builtin_prefetch(&st.speed);
    const char* placement = reinterpret_cast<const char*>(&transform());
    __builtin_prefetch(placement);
    __builtin_prefetch(placement + 64);
    if (size_t(subWpIdx) < subPath.size()) {
        __builtin_prefetch(&subPath[size_t(subWpIdx)]);
    }
    UnitStep();
    // The upkeep can end the unit's life, and a dead creep must not walk on or act.
    if (IsDestroyed()) {
        return;
    }
    float dt = float(engine::Time::deltaTime());
    // A stun halts the walk, but the timers below keep running.
    if (!IsStunned()) {
        Move();
    }
    lastAttackTime -= dt;
    stopToAttackCD -= dt;
    if (IsTurret()) {
        bool walking = !stopToAttack;
        if (stopToAttack) {
            // A turret that has a target and is off its stop cooldown stands still to shoot. While
            // the cooldown runs, having a target does not hold it here.
            if (attackTarget && !CreepIsOnAttackCD()) {
                speedMultiplier = 0;
            } else if (float(engine::Time::time()) - lastAttackTime >= 0.5f) {
                speedMultiplier = 1;
                walking = true;
            } else {
                speedMultiplier = 0;
            }
        }
        // The return-to-rest routine does nothing for an unshifted turret, so it is not started for one.
        if (walking && !attackTarget && !resetingAim && turretShifted && turretPivot) {
            StartRoutine(ResetAim());
        }
    }
    // Checked again because Move may have reached the base, which sets `arrived` and makes
    // IsDestroyed true.
    if (!IsDestroyed()) {
        CreepFunction();
    }
}

void UnitCreep::Update() {
    Unit::Update();
    if (faceTravelingDir && path) {
        engine::Vec3 dir = targetPos - GetPos();
        if (dir.SqrLength() > 1e-12f) {
            // Walking straight at a point keeps the direction: a snapped body already faces it.
            engine::Vec3 n = dir.Normalized();
            engine::Quat now = transform().rotation();
            // The exact comparison is intended: if anything else has set the rotation since, it
            // differs from facedRot_ and the body is turned anew.
            bool unturned =
                now.x == facedRot_.x && now.y == facedRot_.y && now.z == facedRot_.z && now.w == facedRot_.w;
            // The limit is about 0.08 degrees. facedDir_ is not updated on this early exit, so
            // slow drift adds up against the last applied direction until it passes the limit.
            if (snapToDir && unturned && engine::Dot(n, facedDir_) > 0.999999f) {
                return;
            }
            engine::Quat want = engine::Quat::LookRotation(dir);
            if (snapToDir) {
                transform().SetRotation(want);
                facedDir_ = n;
                // Read back instead of copied from `want`, so the comparison above sees precisely
                // what the transform holds.
                facedRot_ = transform().rotation();
            } else {
                // A share of the remaining turn, not a fixed angle: at rotateSpeed 12 and a frame
                // of 0.02 s it is 0.24.
                float t = rotateSpeed * float(engine::Time::deltaTime());
                transform().SetRotation(QuatSlerp(transform().rotation(), want, t));
            }
        }
    }
}

// Counts shots within one stop. With a limit of 3 and a cooldown of 3, the third shot drops the
// target, restarts the count and sets stopToAttackCD to 3, so CreepIsOnAttackCD holds until
// FixedUpdate has counted it down. A limit below 1 means no limit.
void UnitCreep::CreepAttackCount() {
    lastAttackTime = float(engine::Time::time());
    ++attackLimitPerStopCounter;
    if (attackLimitPerStop >= 1 && attackLimitPerStopCounter >= attackLimitPerStop) {
        attackTarget = nullptr;
        attackLimitPerStopCounter = 0;
        stopToAttackCD = stopToAttackCooldown;
    }
}

// ---- creep functions ----

void UnitCreep::GetTargetCandidates(std::vector<Unit*>& out) const {
    UnitRegistry::AttackableTowersInRange(GetPos(), GetAttackRange(), out);
}

// Performs the one special action of the creep's type once its cooldown is over. Turrets and
// default creeps match no branch.
void UnitCreep::CreepFunction() {
    if (!BattleHooks::GameStarted() || IsStunned() || cooldown > 0) {
        return;
    }
    if (IsAOE()) {
        auto& towers = CreepScratch();
        UnitRegistry::AttackableTowersInRange(GetPos(), GetAttackRange(), towers);
        for (Unit* t : towers) {
            t->ApplyAttack(AttackInfo(this, t, true));
        }
        // With nothing in range it looks again after 0.1 instead of spending a full cooldown on a
        // miss.
        cooldown = towers.empty() ? 0.1f : GetCooldown();
    } else if (IsSupport()) {
        float r = GetAttackRange();
        engine::Vec3 pos = GetPos();
        // Old targets are pruned before new ones are added. After an erase the next entry slides
        // into slot i, so i advances only when an entry is kept. A dead target just leaves the
        // list, while one out of range also loses its buff.
        for (size_t i = 0; i < supportTgtList.size();) {
            UnitCreep* t = supportTgtList[i].get();
            if (!t || t->IsDestroyed()) {
                supportTgtList.erase(supportTgtList.begin() + std::ptrdiff_t(i));
            } else if (engine::Distance(pos, t->GetPos()) > r) {
                ClearBuffOnTarget(t);
                supportTgtList.erase(supportTgtList.begin() + std::ptrdiff_t(i));
            } else {
                ++i;
            }
        }
        auto& around = CreepScratch();
        UnitRegistry::CreepsInRange(pos, r, _TargetGroup::All, around);
        for (Unit* u : around) {
            UnitCreep* c = u->GetCreep();
            // Supports skip themselves and one another, so buffs do not pass back and forth
            // between them.
            if (!c || c == this || c->IsSupport() || c->IsDestroyed()) {
                continue;
            }
            bool buffed = std::any_of(supportTgtList.begin(), supportTgtList.end(),
                                      [c](const engine::Ref<UnitCreep>& r) { return r.get() == c; });
            // A creep already listed keeps its buff untouched; applying it again would also enter
            // this support twice in its source list.
            if (buffed) {
                continue;
            }
            for (Effect& e : GetEffectOnHit(false)) {
                // Counting down from infinity leaves infinity, so the buff does not expire by
                // time. It lasts until ClearBuffOnTarget ends it or the target's effects are
                // cleared.
                e.duration = std::numeric_limits<float>::infinity();
                c->ApplyEffect(e);
            }
            // The link is kept on both sides: the target's list tells EndSupportBuff which
            // supports remain, and this creep's list tells whom to release.
            c->supportSrcList.emplace_back(this);
            supportTgtList.emplace_back(c);
        }
        cooldown = 0.1f;
    } else if (IsSpawner()) {
        if (spawnerCount >= 1 && spawnerPrefab) {
            SpawnSubCreeps(spawnerPrefab, spawnerCount, spawnerOverride);
            cooldown = GetCooldown();
        }
    }
}

void UnitCreep::ClearBuffOnTarget(UnitCreep* target) {
    if (!target) {
        return;
    }
    // Must come before EndSupportBuff, which is given the sources still left; dead references are
    // swept out on the way.
    std::erase_if(target->supportSrcList,
                  [this](const engine::Ref<UnitCreep>& r) { return !r || r.get() == this; });
    target->EndSupportBuff(*this, _SrcType::Creep, target->supportSrcList);
}

void UnitCreep::SupportClearAllTarget() {
    // The list is moved out first, so the member is already empty while the buffs are being ended.
    auto list = std::move(supportTgtList);
    supportTgtList.clear();
    for (auto& r : list) {
        ClearBuffOnTarget(r.get());
    }
}

void UnitCreep::SpawnSubCreeps(const engine::ObjectRef& tmplRef, int count, const SubUnitOverride& o) {
    const engine::GameObject* tmpl = tmplRef.get();
    if (!tmpl) {
        return;
    }
    // The overrides are worked out once from the parent and shared by all `count` creeps.
    float h = o.GetHP(*this), s = o.GetSH(*this), v = o.GetSpd(*this);
    int exp = o.GetExp(*this);
    const UnitCreep* tc = tmpl->GetComponent<UnitCreep>();
    std::vector<int> rsc = o.GetRsc(*this, tc ? tc->rscGainOnDestroyed : std::vector<int>{});
    for (int i = 0; i < count; ++i) {
        SpawnSubCreep(tmpl, h, s, v, exp, &rsc);
    }
}

UnitCreep* UnitCreep::SpawnSubCreep(const engine::GameObject* tmpl, float orHP, float orSH, float orSpd, int,
                                    const std::vector<int>* orRsc) {
    if (!tmpl) {
        return nullptr;
    }
    engine::Vec3 pos = GetPos();
    engine::Vec3 dir = (targetPos - pos).Normalized();
    // Shifts the creep up to 0.5 forward or back along the walking direction, so that several
    // released together do not share one spot.
    pos = pos + dir * engine::Rand().Range(-0.5f, 0.5f);
    engine::GameObject* obj = ObjectPoolManager::Spawn(tmpl, pos, transform().rotation());
    UnitCreep* c = obj ? obj->GetComponent<UnitCreep>() : nullptr;
    if (!c) {
        engine::LogWarning(name(), ": sub-unit template ", tmpl->name(), " is not a creep");
        if (obj) {
            // The object has already been taken from the pool and must go back even though it
            // cannot be used.
            ObjectPoolManager::Unspawn(obj);
        }
        return nullptr;
    }
    // Set before Init, which fills hp and sh. Negative values matter too: they remove an override
    // that a reused creep still carries from an earlier life.
    c->SetHP(orHP);
    c->SetSH(orSH);
    c->SetSpeed(orSpd);
    if (orRsc) {
        c->SetRscGainOnDestroy(orRsc);
    }
    std::vector<CreepRoute*> prev = prevPathList;
    std::vector<engine::Vec3> sp = subPath;
    // Without resetPos the creep stays at the shifted spot and joins the parent's route at the
    // same waypoint, point and direction. Init copies both lists, so the locals need to live only
    // for this call.
    c->Init(waveIdx, path, wpIdx, subWpIdx, false, reverse, &prev, &sp);
    if (BattleHooks::subUnitSpawned) {
        BattleHooks::subUnitSpawned(c);
    }
    return c;
}

// ---- end of a life ----

void UnitCreep::ReachDestination() {
    ShowVisualEffect(effectDestination, GetPos());
    if (BattleHooks::EnemyModeAvailable()) {
        BattleHooks::PlaySound(soundDestination, GetPos());
    }
    if (is_orange()) {
        BattleHooks::PlayerLostLife(lifeLostOnDestination);
    } else if (BattleHooks::EnemyModeAvailable()) {
        BattleHooks::EnemyLostLife(lifeLostOnDestination);
    }
    // On a loop the life goes on: the route is not left, so no OnCreepExit is due, and the object
    // is not returned to the pool.
    if (path && path->IsLoop()) {
        wpIdx = subWpIdx = 0;
        if (BattleHooks::clearCleanWaveFlag) {
            BattleHooks::clearCleanWaveFlag(waveIdx);
        }
        // The lap continues on the first waypoint's points.
        path->GetWP(0, EnableBypass(), wpScratch_);
        if (!wpScratch_.empty()) {
            subPath.swap(wpScratch_);
        }
        if (pathOffsetMode == _PathOffsetMode::AlignToPath) {
            pathOffsetV = AlignedOffset();
        }
        // Comes after the new offset, which PlaceAtStart adds to the position. Without the warp
        // the creep walks back to the first point.
        if (path->WarpToStart()) {
            PlaceAtStart();
        }
        return;
    }
    if (path) {
        path->OnCreepExit(*this);
    }
    path = nullptr;
    AnimPlayMove(0);
    // The object stays around for the length of the arrival animation; this flag makes IsDestroyed
    // true meanwhile, so FixedUpdate ends early.
    arrived = true;
    float d = AnimPlayDestination();
    if (BattleHooks::creepDestroyed) {
        BattleHooks::creepDestroyed(this, true);
    }
    ObjectPoolManager::Unspawn(this, d);
}

// Ends a life by death: leaves the route, releases buffs and sub-creeps, pays the reward and
// returns the object to the pool after the death animation.
void UnitCreep::Destroyed(bool spawnEffDestroyed) {
    // The death effect shows only for a creep that was not on a path when it died.
    // Released sub-units still take over the route, so the pointer is dropped only at the end.
    bool onPath = path != nullptr;
    if (path) {
        path->OnCreepExit(*this);
    }
    if (!onPath && spawnEffDestroyed) {
        ShowVisualEffect(effectDestroyed, GetPos());
        BattleHooks::PlaySound(soundDestroyed, GetPos());
    }
    // Targets hold buffs without a time limit, so a dying support has to take them back itself.
    if (IsSupport()) {
        SupportClearAllTarget();
    }
    if (spawnOnDestroyed && sodCount >= 1) {
        SpawnSubCreeps(spawnOnDestroyed, sodCount, sodOverride);
    }
    ClearAllEffect();
    // The strict comparison keeps a chance of 0 from succeeding on a roll of 0.
    if (engine::Rand().Value() < lifeGainedOnDestroyedChance) {
        BattleHooks::PlayerGainLife(lifeGainedOnDestroyed);
    }
    // GainRsc is given floats, so the whole-number reward is converted; a reward installed by
    // SetRscGainOnDestroy is what gets paid.
    std::vector<float> reward(rscGainOnDestroyed.begin(), rscGainOnDestroyed.end());
    BattleHooks::GainRsc(reward, _GainType::CreepKilled, !is_orange());
    path = nullptr;
    float d = AnimPlayDestroyed();
    if (BattleHooks::creepDestroyed) {
        BattleHooks::creepDestroyed(this, false);
    }
    ObjectPoolManager::Unspawn(this, d);
}

} // namespace ZORV
