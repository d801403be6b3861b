// Targeting, aiming, firing, and turning an attack into damage.
#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <sstream>

#include "core/zorv.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "presentation/object_pool.h"
#include "progression/perk_manager.h"
#include "units/damage_table.h"
#include "units/effect_catalogue.h"
#include "units/shoot_object.h"
#include "units/unit.h"
#include "units/unit_registry.h"

namespace ZORV {

namespace {
// Scratch list of the physics step; the scan runs on the main thread only.
std::vector<Unit*>& ScanScratch() {
    // The vector keeps its capacity between scans, so a scan seldom allocates. Every unit shares
    // it: its pointers are good only until the next scan, and fresh contents depend on
    // GetTargetCandidates replacing what is there.
    static std::vector<Unit*> v;
    return v;
}

// Creep lists of splashes in progress, one per nesting level: a splash hit can destroy a creep whose
// death sets off another splash. A deque keeps the outer levels' lists in place while it grows.
struct SplashScratch {
    std::deque<std::vector<Unit*>> lists;
    // Number of SplashList objects alive, which is also the index of the next free list.
    size_t depth = 0;
};
SplashScratch& Splashes() {
    static SplashScratch s;
    return s;
}
// Scoped claim on one scratch list. It has to be a local, so that nested claims end in reverse
// order, and it cannot be copied, because a second destructor would lower the depth twice.
class SplashList {
public:
    SplashList() : s_(Splashes()) {
        if (s_.lists.size() <= s_.depth) {
            s_.lists.emplace_back();
        }
        // The first splash takes list 0 and sets the depth to 1; a splash set off inside it takes
        // list 1. Both lists stay in the deque afterwards with their capacity. Nothing is cleared
        // here, so a list still holds its last user's pointers.
        list_ = &s_.lists[s_.depth++];
    }
    ~SplashList() { --s_.depth; }
    SplashList(const SplashList&) = delete;
    SplashList& operator=(const SplashList&) = delete;
    std::vector<Unit*>& get() { return *list_; }

private:
    SplashScratch& s_;
    std::vector<Unit*>* list_;
};

// A splash touches many creeps once each, every one far from the others in memory. Its parts a hit reads
// are asked for ahead: first what the creep's own address gives, two creeps later what is found through it.
void PrefetchForHit(const Unit* u, int stage) {
    // Stage 0 only computes addresses from the pointer and loads nothing from the creep. Stage 1
    // reads the level, the stats vector and the object reference, so it would stall on memory if
    // stage 0 had not run early enough. Neither changes the result of a hit.
    const char* p = reinterpret_cast<const char*>(u);
    if (stage == 0) {
        __builtin_prefetch(p);
        __builtin_prefetch(p + 64);
        __builtin_prefetch(p + 128);
        __builtin_prefetch(&u->activeEffectMod.stats.shStagger);
        __builtin_prefetch(&u->activeEffectMod.stats.critReduc);
        __builtin_prefetch(&u->activeEffectMul.stats.shStagger);
        __builtin_prefetch(&u->activeEffectMul.stats.critReduc);
        // The start of a derived unit's own fields (a creep's state).
        __builtin_prefetch(p + sizeof(Unit));
        return;
    }
    const Stats& st = u->LevelStats();
    __builtin_prefetch(&st.shStagger);
    __builtin_prefetch(&st.critReduc);
    __builtin_prefetch(&u->gameObject());
    __builtin_prefetch(reinterpret_cast<const char*>(&u->gameObject()) + 64);
    if (!u->allEffectList.empty()) {
        __builtin_prefetch(&u->allEffectList.front().ID);
    }
}

// Default stream formatting drops trailing zeros: 12 gives "12" and 13.5 gives "13.5".
std::string FormatNumber(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}
} // namespace

// Rolls the whole attack when it is made, before any animation or flight, so later stat changes on
// either side do not alter it. The draws come in a fixed order: on-hit effects, crit, damage, hit.
// If either unit is null, nothing is drawn or filled in.
AttackInfo::AttackInfo(Unit* src, Unit* tgt, bool useAOE) : srcUnit(src), tgtUnit(tgt) {
    if (!src || !tgt) {
        return;
    }
    auto& rnd = engine::Rand();
    damageMin = src->GetDamageMin();
    damageMax = src->GetDamageMax();
    // The zero range marks an attack made by a splash, and it is what stops ApplyAttack from
    // splashing again.
    aoeRange = useAOE ? src->GetAOERange() : 0;
    critChance = src->GetCritChance();
    bool immune = tgt->GetImmunedToCrit();
    critMultiplier = immune ? 0 : src->GetCritMultiplier();
    if (rnd.Value() < src->GetEffectOnHitChance()) {
        effectList = src->SharedEffectOnHit();
    }
    // Against a target immune to crits the roll is still drawn, so the sequence of draws does not depend on
    // the target, but it never turns the hit critical.
    critical = rnd.Value() < critChance && !immune;
    // Rounding comes before the multipliers, so the final damage can have a fraction. A roll of
    // 10.4 becomes 10; a crit multiplier of 2 makes it 20, a table modifier of 0.75 makes it 15,
    // and a reduction of 0.1 leaves 13.5.
    damage = engine::RoundHalfEven(rnd.Range(damageMin, damageMax));
    if (critical) {
        damage *= critMultiplier;
    }
    damage *= DamageTable::GetModifier(tgt->GetArmorType(), src->GetDamageType());
    damage *= 1 - tgt->GetDmgReduction();
    // Dodge is subtracted from the hit chance: 0.9 against a dodge of 0.2 lands about 70% of the
    // time. ApplyAttack consults the result only for positive damage, not for heals.
    hit = rnd.Value() < src->GetHit() - tgt->GetDodge();
}

TargetingInfo::TargetingInfo(Unit* u) : valid(true), pos(u ? u->GetPos() : engine::Vec3{}), tgtUnit(u) {}

void Unit::GetTargetCandidates(std::vector<Unit*>& out) const {
    // A unit whose class does not override this finds no candidates and so never picks a target in
    // a scan.
    out.clear();
}

// Keeps the present target while it is alive and in range; otherwise it gathers candidates,
// filters them and picks one by target mode. The field of view is tested only on new candidates,
// not on a target already held.
void Unit::ScanForTarget() {
    if (Unit* t = attackTarget.get()) {
        if (!t->IsDestroyed() && engine::Distance(GetPos(), t->GetPos()) <= GetDetectionRange(t)) {
            return;
        }
        attackTarget = nullptr;
    }
    // Tested after the old target was dropped, so a creep on attack cooldown lets go of a lost
    // target but does not take a new one yet.
    if (CreepIsOnAttackCD()) {
        return;
    }
    auto& cands = ScanScratch();
    GetTargetCandidates(cands);
    std::erase_if(cands, [this](Unit* u) { return u == this || u->IsDestroyed(); });
    if (UseDirectionalTargeting()) {
        engine::Quat facing =
            transform().rotation() * engine::Quat::AngleAxis(targetingDir, engine::Vec3::Up());
        engine::Vec3 fwd = facing * engine::Vec3::Forward();
        engine::Vec3 pos = GetPos();
        // Half the field lies on each side of the facing: with a field of 90 degrees, a candidate
        // 60 degrees off is removed because 60 is more than 45.
        float half = targetingFov / 2;
        std::erase_if(cands, [&](Unit* u) {
            engine::Vec3 dir = (u->GetPos() - pos).Normalized();
            // Rounding can push the dot product of two unit vectors slightly past 1, where acos
            // gives NaN. NaN compares false with the limit, so without the clamp a unit directly
            // behind could stay in the list.
            float c = std::clamp(engine::Dot(fwd, dir), -1.f, 1.f);
            return std::acos(c) * engine::kRad2Deg > half;
        });
    }
    if (cands.empty()) {
        return;
    }
    // With the base path getters every candidate ties at 0 and the first in the list would always
    // win. The new mode is written to the field, so the switch lasts beyond this scan.
    if (IsCreep() && targetMode == _TargetMode::NearestToDestination) {
        targetMode = _TargetMode::Random;
    }
    Unit* chosen = nullptr;
    if (cands.size() == 1) {
        chosen = cands[0];
    } else {
        switch (targetMode) {
        // Keys in order: smaller path distance, higher waypoint index, higher sub-waypoint index,
        // then smaller distance to the next point. With path distances of 12 and 12 and waypoints
        // 3 and 4, the creep at waypoint 4 wins. A full tie keeps the earlier candidate.
        case _TargetMode::NearestToDestination: {
            // The leader's keys are read once per change of leader; its distance to its next point only
            // when a tie needs it.
            chosen = cands[0];
            float bd = chosen->GetPathDist();
            int bw = chosen->GetWPIdx(), bs = chosen->GetSubWPIdx();
            float bt = 0;
            // True while bt belongs to the current leader. A leader change decided by an earlier
            // key clears it; one decided by the last key stores the new distance in bt, so it
            // stays true.
            bool btRead = false;
            for (size_t i = 1; i < cands.size(); ++i) {
                Unit* c = cands[i];
                float cd = c->GetPathDist();
                int cw = c->GetWPIdx(), cs = c->GetSubWPIdx();
                bool take;
                if (cd != bd) {
                    take = cd < bd;
                    btRead = btRead && !take;
                } else if (cw != bw) {
                    take = cw > bw;
                    btRead = btRead && !take;
                } else if (cs != bs) {
                    take = cs > bs;
                    btRead = btRead && !take;
                } else {
                    if (!btRead) {
                        bt = chosen->GetDistToTargetPos();
                        btRead = true;
                    }
                    float ct = c->GetDistToTargetPos();
                    take = ct < bt;
                    if (take) {
                        bt = ct;
                    }
                }
                if (take) {
                    chosen = c;
                    bd = cd;
                    bw = cw;
                    bs = cs;
                }
            }
            break;
        }
        case _TargetMode::NearestToSelf: {
            // Starting at infinity lets the first candidate at a finite distance lead, and the
            // strict comparison keeps the earlier one on a tie.
            float best = std::numeric_limits<float>::infinity();
            engine::Vec3 pos = GetPos();
            for (Unit* c : cands) {
                float d = engine::Distance(pos, c->GetPos());
                if (d < best) {
                    best = d;
                    chosen = c;
                }
            }
            break;
        }
        case _TargetMode::MostHP: {
            float best = 0;
            for (Unit* c : cands) {
                // Hit points and shield count together: 30 plus a shield of 20 beats 45 with no
                // shield.
                if (c->hp + c->sh > best) {
                    best = c->hp + c->sh;
                    chosen = c;
                }
            }
            break;
        }
        case _TargetMode::LeastHP: {
            float best = std::numeric_limits<float>::infinity();
            for (Unit* c : cands) {
                if (c->hp + c->sh < best) {
                    best = c->hp + c->sh;
                    chosen = c;
                }
            }
            break;
        }
        case _TargetMode::Random:
            // The index is valid only because Range leaves out its upper bound for integers; the
            // size itself would be one past the end.
            chosen = cands[size_t(engine::Rand().Range(0, int(cands.size())))];
            break;
        }
    }
    if (chosen) {
        attackTarget = chosen;
        // Aiming at once updates the aimed flag within the same call, so the rescan inside Attack
        // can be followed by a shot without waiting for another aiming step.
        if (snapAiming) {
            Aim();
        }
    }
}

// Fires once if the cooldown is over, the unit is aimed and it has a target. When either of the
// last two is missing the cooldown is not started, so the next call can try again.
void Unit::Attack() {
    if (cooldown > 0) {
        return;
    }
    // Each shot clears targetReset, so the next ready attack looks for a new target once. The old
    // one must be dropped first, since ScanForTarget would keep it while it is alive and in range.
    // If no shot follows, the flag stays set and later calls keep the newly found target.
    if (resetTargetOnAttack && !targetReset) {
        targetReset = true;
        attackTarget = nullptr;
        ScanForTarget();
    }
    Unit* target = attackTarget.get();
    if (!aimed || !target) {
        return;
    }
    targetReset = false;
    cooldown = GetCooldown();
    AttackInfo info(this, target, true);
    float d = AnimPlayAttack();
    // Without an attack animation and with one muzzle the sequence has no wait: fire now, with no routine.
    if (d <= 0 && shootPoint.size() <= 1) {
        if (!shootPoint.empty()) {
            FireMuzzle(0, info);
        }
    } else {
        // The routine takes the attack by value because it outlives this call and its local
        // variable.
        StartRoutine(ShootRoutine(std::move(info), d));
    }
    CreepAttackCount();
}

engine::Routine Unit::ShootRoutine(AttackInfo aInfo, float animDelay) {
    if (animDelay > 0) {
        co_await engine::WaitSeconds(animDelay);
    }
    // With a delay of 0.3, three muzzles and a spacing of 0.2, the shots leave at about 0.3, 0.5
    // and 0.7 seconds. There is no wait after the last one.
    for (size_t i = 0; i < shootPoint.size(); ++i) {
        FireMuzzle(i, aInfo);
        if (i + 1 < shootPoint.size()) {
            co_await engine::WaitSeconds(shootPointSpacing);
        }
    }
}

// The last muzzle's shot carries the attack; earlier ones only fly at the target.
void Unit::FireMuzzle(size_t i, AttackInfo& aInfo) {
    engine::GameObject* sp = shootPoint[i].get();
    engine::GameObject* tmpl = shootObject.get();
    // Without a projectile template (or a muzzle) nothing is fired from this muzzle.
    if (!sp || !tmpl) {
        return;
    }
    Unit* target = aInfo.tgtUnit.get();
    engine::GameObject* obj =
        ObjectPoolManager::Spawn(tmpl, sp->transform().position(), engine::Quat::Identity());
    auto* so = obj ? obj->GetComponent<ShootObject>() : nullptr;
    // A spawned object without the projectile component could not fly, so it goes straight back to
    // the pool.
    if (!so) {
        if (obj) {
            ObjectPoolManager::Unspawn(obj);
        }
        return;
    }
    aimCD = so->aimCooldown;
    if (i + 1 == shootPoint.size()) {
        // The attack is moved out of the caller's variable, which is allowed only because no
        // muzzle comes after this one.
        so->InitShoot(std::move(aInfo), &sp->transform());
    } else {
        so->InitShoot(target, &sp->transform());
    }
}

float QuatAngle(engine::Quat a, engine::Quat b) {
    // A quaternion and its negative are the same rotation, hence the absolute value. The result
    // runs from 0 to 180 degrees: a dot product of 0.7071 gives 2 x 45 = 90. Both inputs must have
    // unit length.
    float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2 * std::acos(std::min(1.f, d)) * engine::kRad2Deg;
}

engine::Quat QuatSlerp(engine::Quat a, engine::Quat b, float t) {
    // Callers pass speed times frame time, which can exceed 1 in a long frame: 20 x 0.1 = 2. The
    // clamp makes such a step end on the goal instead of swinging past it.
    t = std::clamp(t, 0.f, 1.f);
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // Negating one side keeps the rotation but makes the blend take the shorter way round.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal rotations the sine below approaches zero and the division would lose
    // precision or fail, so a normalized linear blend is used.
    if (d > 0.9995f) {
        return engine::Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                            a.w + (b.w - a.w) * t}
            .Normalized();
    }
    float th = std::acos(d);
    float s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

// Turns the turret, and the barrel if there is one, toward the target and decides whether Attack
// may fire. A unit with no pivot has nothing to turn and counts as aimed.
void Unit::Aim() {
    Unit* target = attackTarget.get();
    engine::GameObject* pivot = turretPivot.get();
    if (!target) {
        aimed = snapAiming || !pivot;
        return;
    }
    if (!pivot) {
        aimed = true;
        return;
    }
    // Tells ResetAim that there is a turn to undo.
    turretShifted = true;
    engine::Vec3 t = target->GetTargetPoint();
    float a = 0;
    engine::GameObject* tmpl = shootObject.get();
    auto* so = tmpl ? tmpl->GetComponent<ShootObject>() : nullptr;
    engine::GameObject* sp0 = shootPoint.empty() ? nullptr : shootPoint[0].get();
    if (so && sp0) {
        a = so->GetElevationAngle(sp0->transform().position(), t);
    }
    engine::GameObject* barrel = barrelPivot.get();
    engine::Transform& pt = pivot->transform();
    engine::Vec3 look = t;
    // The pivot itself tilts up or down only when it has no separate barrel to do so. Otherwise
    // the look point is brought to the pivot's height, so the pivot turns level.
    if (!(aimInXAxis && !barrel)) {
        look.y = pt.position().y;
    }
    engine::Vec3 dir = look - pt.position();
    // A target at the pivot gives no direction to look in, so the rotation is left as it is.
    if (dir.SqrLength() < 1e-12f) {
        aimed = true;
        return;
    }
    engine::Quat want = engine::Quat::LookRotation(dir);
    if (aimInXAxis && !barrel && a != 0) {
        // Multiplying on the right applies the elevation about the turret's own right axis, after
        // it has turned to face the target.
        want = want * engine::Quat::AngleAxis(a, engine::Vec3::Right());
    }
    float dt = float(engine::Time::deltaTime());
    if (snapAiming) {
        pt.SetRotation(want);
        aimed = true;
    } else {
        // The step is a share of the remaining angle, not a fixed rate. With aimSpeed 20 and a
        // frame of 0.02 s it covers 0.4 of it: 50 degrees off becomes 30, 18, 10.8, 6.5, then 3.9,
        // which is under 5 and counts as aimed.
        pt.SetRotation(QuatSlerp(pt.rotation(), want, aimSpeed * dt));
        aimed = QuatAngle(pt.rotation(), want) < 5;
    }
    // The barrel is set after the pivot because its world rotation would shift with the pivot if
    // it hangs below it. It closes in with twice the pivot's share, and its own error does not
    // affect the aimed flag.
    if (aimInXAxis && barrel) {
        engine::Transform& bt = barrel->transform();
        engine::Vec3 bdir = t - bt.position();
        if (bdir.SqrLength() > 1e-12f) {
            engine::Quat bwant = engine::Quat::LookRotation(bdir);
            if (a != 0) {
                bwant = bwant * engine::Quat::AngleAxis(a, engine::Vec3::Right());
            }
            bt.SetRotation(snapAiming ? bwant : QuatSlerp(bt.rotation(), bwant, aimSpeed * dt * 2));
        }
    }
}

engine::Routine Unit::ResetAim() {
    engine::GameObject* pivot = turretPivot.get();
    if (!turretShifted || !pivot) {
        co_return;
    }
    // Cleared before the first wait, so another call ends at once unless Aim has turned the turret
    // again.
    turretShifted = false;
    resetingAim = true;
    while (!attackTarget) {
        float dt = float(engine::Time::deltaTime());
        bool done = true;
        // The references are looked up again each frame, since the objects may go away between
        // frames. A pivot that is the unit's own object is left alone, so the whole unit is not
        // turned back.
        if (auto* p = turretPivot.get(); p && p != &gameObject()) {
            auto& t = p->transform();
            t.SetLocalRotation(QuatSlerp(t.localRotation(), turretDefaultRot, aimSpeed * dt * 0.5f));
            done = done && QuatAngle(t.localRotation(), turretDefaultRot) < 1;
        }
        if (auto* b = barrelPivot.get()) {
            auto& t = b->transform();
            t.SetLocalRotation(QuatSlerp(t.localRotation(), barrelDefaultRot, aimSpeed * dt * 0.25f));
            done = done && QuatAngle(t.localRotation(), barrelDefaultRot) < 1;
        }
        // Stops within 1 degree of the default pose without snapping to it. A new target also ends
        // the loop, handing the turret back to Aim.
        if (done) {
            break;
        }
        co_await engine::NextFrame();
    }
    resetingAim = false;
}

void Unit::ApplyAttack(AttackInfo aInfo) {
    Unit* src = aInfo.srcUnit.get();
    if (aInfo.aoeRange > 0 && src && src->IsTower()) {
        // A splash is a fresh roll for every creep around, and does not splash again.
        SplashList list;
        std::vector<Unit*>& around = list.get();
        // The splash is centred on this unit, the one that was hit. It runs before the destroyed
        // check, so it still spreads when the target is already gone.
        UnitRegistry::CreepsInRange(GetPos(), aInfo.aoeRange, _TargetGroup::All, around);
        const size_t n = around.size();
        for (size_t k = 0; k < n; ++k) {
            if (k + 4 < n) {
                PrefetchForHit(around[k + 4], 0);
            }
            if (k + 2 < n) {
                PrefetchForHit(around[k + 2], 1);
            }
            // This unit is skipped because it takes the original roll further down.
            if (Unit* c = around[k]; c != this) {
                c->ApplyAttack(AttackInfo(src, c, false));
            }
        }
    }
    // Tested after the splash, because a death it set off may have destroyed this unit too. A
    // neighbour destroyed earlier in the splash also stops here.
    if (IsDestroyed()) {
        return;
    }
    if (aInfo.damage > 0) {
        if (aInfo.hit) {
            if (!ZORV::onTextOverlayE.empty()) {
                ZORV::TextOverlay(FormatNumber(aInfo.damage), GetTargetPoint());
            }
            AnimPlayHit();
            // The overlay above shows the damage before the shield. If the shield takes 5 of 13.5,
            // the hit points lose 8.5. The stagger time restarts on each landed hit, even when the
            // shield absorbs it all.
            aInfo.damage = ApplyShieldDamage(aInfo.damage);
            shStagger = GetSHStagger();
            hp -= aInfo.damage;
        } else if (!ZORV::onTextOverlayE.empty()) {
            ZORV::TextOverlay("missed", GetTargetPoint());
        }
        // Returns before the effects, so a destroyed unit takes none on.
        if (hp <= 0) {
            Destroyed(true);
            return;
        }
    } else if (aInfo.damage < 0) {
        float heal = -aInfo.damage;
        if (!ZORV::onTextOverlayE.empty()) {
            std::string text = FormatNumber(heal);
            text.insert(text.begin(), '+');
            ZORV::TextOverlay(text, GetTargetPoint());
        }
        // Heals stop at full hit points: 95 plus 10 with a maximum of 100 gives 100. The shield is
        // not refilled.
        hp = std::min(hp + heal, GetFullHP());
    }
    // Heals and zero-damage attacks get here too, so an attack can serve its effects alone. The
    // list is shared with the source's other attacks and is only read.
    if (aInfo.effectList) {
        for (const Effect& e : *aInfo.effectList) {
            ApplyEffect(e);
        }
    }
}

std::vector<Effect> Unit::GetEffectOnHit(bool is_next_lvl) {
    std::vector<Effect> out;
    const Stats& st = LevelStats(is_next_lvl);
    // The level stamped on the effects cannot pass the last record: with three records, level 2
    // and the next level asked for, min(3, 2) gives 2. LevelStats has already run, so an empty
    // list has its default record by now.
    int L = std::min(level + (is_next_lvl ? 1 : 0), int(statsList.size()) - 1);
    if (IsTower()) {
        auto over = PerkManager::GetUnitOverrideOnHitEff(prefabID);
        std::vector<int> ids;
        // An override replaces everything, appended ids included. Level ids {3} with appended {7}
        // give {3, 7}; an override of {9} gives just {9}.
        if (over) {
            ids = *over;
        } else {
            ids = st.effectOnHitIDList;
            if (auto app = PerkManager::GetUnitAppendOnHitEff(prefabID)) {
                ids.insert(ids.end(), app->begin(), app->end());
            }
        }
        for (int id : ids) {
            if (const Effect* e = EffectCatalogue::GetPrefab(id)) {
                out.push_back(e->ModifyWithPerk());
            }
        }
    } else {
        // Catalogue positions are looked up once and kept, so later attacks skip the search by id.
        // Ids the catalogue does not know are left out.
        if (cachedEffOnHitList.empty() && !st.effectOnHitIDList.empty()) {
            for (int id : st.effectOnHitIDList) {
                int idx = EffectCatalogue::GetPrefabIndex(id);
                if (idx >= 0) {
                    cachedEffOnHitList.push_back(idx);
                }
            }
        }
        for (int idx : cachedEffOnHitList) {
            if (const Effect* e = EffectCatalogue::GetItem(idx)) {
                // A plain copy: the perk changes made for towers above do not apply here.
                out.push_back(e->Clone());
            }
        }
    }
    for (auto& e : out) {
        e.SetType(L, *this);
    }
    return out;
}

namespace {
// Short lists: a plain loop beats a call to memcmp.
bool SameInts(const std::vector<int>& a, const std::vector<int>& b) {
    // Equal sizes make the indexing below valid for both lists. Order counts, so {1, 2} and {2, 1}
    // differ, which costs only a rebuild.
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) {
            return false;
        }
    }
    return true;
}
} // namespace

bool Unit::OnHitKeyMatches() const {
    const OnHitKey& k = onHitKey_;
    // The cheap number comparisons come first, so a change of level or catalogue is noticed
    // without walking the lists.
    return onHit_ && k.level == level && k.prefabID == prefabID &&
           k.catalogue == EffectCatalogue::Revision() && SameInts(k.ids, LevelStats().effectOnHitIDList) &&
           SameInts(k.cachedIdx, cachedEffOnHitList) && SameInts(k.unitPerks, PerkManager::uPIDList) &&
           SameInts(k.effectPerks, PerkManager::ePIDList);
}

void Unit::StoreOnHitKey() {
    OnHitKey& k = onHitKey_;
    k.level = level;
    k.prefabID = prefabID;
    k.catalogue = EffectCatalogue::Revision();
    k.ids = LevelStats().effectOnHitIDList;
    k.cachedIdx = cachedEffOnHitList;
    k.unitPerks = PerkManager::uPIDList;
    k.effectPerks = PerkManager::ePIDList;
}

// Every input of GetEffectOnHit(false) is in the key, so the shared list always equals a fresh one.
const SharedEffects& Unit::SharedEffectOnHit() {
    if (!OnHitKeyMatches()) {
        onHit_ = SharedEffects(GetEffectOnHit(false));
        // The key is stored after the list is built because building may fill cachedEffOnHitList.
        // Stored earlier, it would hold the empty list and the next call would rebuild for
        // nothing.
        StoreOnHitKey();
    }
    return onHit_;
}

} // namespace ZORV
