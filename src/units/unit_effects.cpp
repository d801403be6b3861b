// Active effects of a unit and the two running totals the stat getters read.
#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "units/damage_table.h"
#include "units/unit.h"

#include "units/effect_catalogue.h"

namespace ZORV {

void Unit::ApplyEffect(const Effect& e) {
    if (std::find(effectImmunityList.begin(), effectImmunityList.end(), e.prefabID) !=
        effectImmunityList.end()) {
        return;
    }
    if (!e.stackable) {
        for (auto& a : allEffectList) {
            if (Effect::FromSimilarSource(a, e)) {
                a.durationRemain = e.duration;
                return;
            }
        }
    }
    // Copied into the storage of an ended effect when there is one, so steady play does not allocate. `e`
    // may be one of this unit's own effects, so it is read before the list can move.
    const float duration = e.duration;
    if (spareEffects_.empty()) {
        allEffectList.push_back(e);
        // A new effect object is the one moment this unit allocates for effects; room for it among the
        // spares is made now, so that its end later moves it there without allocating.
        spareEffects_.reserve(allEffectList.size() + spareEffects_.size());
    } else {
        Effect& slot = spareEffects_.back();
        slot = e;
        allEffectList.push_back(std::move(slot));
        spareEffects_.pop_back();
    }
    allEffectList.back().durationRemain = duration;
    UpdateActiveEffect();
}

void Unit::IterateEffect() {
    if (allEffectList.empty()) {
        return;
    }
    float dt = float(engine::Time::deltaTime());
    bool removed = false;
    for (size_t i = 0; i < allEffectList.size();) {
        Effect& e = allEffectList[i];
        e.durationRemain -= dt;
        if (e.durationRemain <= 0) {
            spareEffects_.push_back(std::move(e));
            allEffectList.erase(allEffectList.begin() + std::ptrdiff_t(i));
            removed = true;
        } else {
            ++i;
        }
    }
    if (removed) {
        UpdateActiveEffect();
    }
}

namespace {
// Entry j of an effect's resource list; a shorter list counts as neutral for the missing entries.
float RscEntry(const std::vector<float>& list, size_t j, float neutral) {
    return j < list.size() ? list[j] : neutral;
}

template <class Op> void FoldTotals(Stats& t, const Stats& s, float hpRate, Op op) {
    op(t.hp, s.hp);
    op(t.sh, s.sh);
    op(t.hpRate, hpRate);
    op(t.shRate, s.shRate);
    op(t.speed, s.speed);
    op(t.damageMin, s.damageMin);
    op(t.damageMax, s.damageMax);
    op(t.attackRange, s.attackRange);
    op(t.aoeRange, s.aoeRange);
    op(t.cooldown, s.cooldown);
    op(t.hit, s.hit);
    op(t.dodge, s.dodge);
    op(t.critChance, s.critChance);
    op(t.critMultiplier, s.critMultiplier);
    op(t.dmgReduc, s.dmgReduc);
    op(t.critReduc, s.critReduc);
    op(t.effectOnHitChance, s.effectOnHitChance);
}
} // namespace

void Unit::UpdateActiveEffect() {
    // Reset in place: the totals keep their list storage.
    activeEffectMod.SetAsModifier(true);
    activeEffectMul.SetAsMultiplier(true);
    for (const auto& e : allEffectList) {
        if (e.stun) {
            activeEffectMod.stun = true;
        }
        if (e.IsMultiplier()) {
            FoldTotals(activeEffectMul.stats, e.stats, e.stats.hpRate, [](float& a, float b) { a *= b; });
            auto& g = activeEffectMul.stats.rscGain;
            for (size_t j = 0; j < g.size(); ++j) {
                g[j] *= RscEntry(e.stats.rscGain, j, 1);
            }
        } else {
            float hpRate = e.stats.hpRate * DamageTable::GetModifier(GetArmorType(), e.stats.damageType);
            FoldTotals(activeEffectMod.stats, e.stats, hpRate, [](float& a, float b) { a += b; });
            auto& g = activeEffectMod.stats.rscGain;
            for (size_t j = 0; j < g.size(); ++j) {
                g[j] += RscEntry(e.stats.rscGain, j, 0);
            }
        }
    }
    engine::LogDebug(name(), ": effects ", allEffectList.size(), ", stun ", activeEffectMod.stun, ", hpRate ",
                     GetEffHPRate(), ", speed x", activeEffectMul.stats.speed, " +",
                     activeEffectMod.stats.speed);
}

void Unit::ReserveEffectRoom(size_t count) {
    allEffectList.reserve(count);
    spareEffects_.reserve(count);
    while (allEffectList.size() + spareEffects_.size() < count) {
        EffectCatalogue::MakeRoom(spareEffects_.emplace_back());
    }
}

void Unit::ClearAllEffect() {
    for (Effect& e : allEffectList) {
        spareEffects_.push_back(std::move(e));
    }
    allEffectList.clear();
    activeEffectMod.SetAsModifier(true);
    activeEffectMul.SetAsMultiplier(true);
}

} // namespace ZORV
