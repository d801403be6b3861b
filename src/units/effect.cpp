/*
 * Implements how an effect is moved, copied, reset to neutral and folded into another effect. A
 * running total starts as the neutral element of its kind, and ApplyModifier or ApplyMultiplier
 * then folds effects into it one by one. Moves are written by hand through TakeFrom, so a field
 * added to the class must be added there as well.
 */
#include "units/effect.h"

#include "core/catalogue_reader.h"
#include "progression/perk_manager.h"
#include "units/battle_hooks.h"
#include "units/unit.h"

namespace ZORV {

namespace {
// A record with empty texts, to start a moved-to effect without building the default texts.
const db::TDItem& BlankItem() {
    static const db::TDItem blank = [] {
        db::TDItem b;
        b.icon.clear();
        b.name.clear();
        b.desp.clear();
        return b;
    }();
    return blank;
}
} // namespace

Effect::Effect(Effect&& o) noexcept : db::TDItem(BlankItem()) {
    TakeFrom(o);
}

Effect& Effect::operator=(Effect&& o) noexcept {
    // Without this test a self-move would end with empty texts, because TakeFrom leaves its
    // source's texts empty.
    if (this != &o) {
        TakeFrom(o);
    }
    return *this;
}

// The texts change hands (this effect's old storage goes to `o`); every other field of the record base is
// copied while both hold empty texts, so nothing is allocated.
void Effect::TakeFrom(Effect& o) noexcept {
    std::string icon0, name0, desp0;
    icon0.swap(o.icon);
    name0.swap(o.name);
    desp0.swap(o.desp);
    // The source's texts are already parked in the locals, so this copies empty strings over this
    // effect's texts; the swaps below then bring the parked ones in.
    db::TDItem::operator=(o);
    icon.swap(icon0);
    name.swap(name0);
    desp.swap(desp0);
    o.icon.swap(icon0);
    o.name.swap(name0);
    o.desp.swap(desp0);
    ID = o.ID;
    srcType = o.srcType;
    srcPrefabID = o.srcPrefabID;
    stackable = o.stackable;
    duration = o.duration;
    durationRemain = o.durationRemain;
    effType = o.effType;
    stun = o.stun;
    stats = std::move(o.stats);
}

void Effect::SetAsModifier(bool reset) {
    effType = _EffType::Modifier;
    if (reset) {
        Reset();
    }
}

void Effect::SetAsMultiplier(bool reset) {
    effType = _EffType::Multiplier;
    if (reset) {
        Reset();
    }
}

void Effect::Reset() {
    stun = false;
    // Reads effType, so the kind must be set before the reset, as SetAsModifier and
    // SetAsMultiplier do.
    stats.Reset(IsMultiplier());
    duration = IsMultiplier() ? 1.f : 0.f;
}

void Effect::SetType(int id, const Unit& unit) {
    ID = id;
    srcPrefabID = unit.prefabID;
    // A unit that is neither tower nor creep leaves the source type as it was.
    srcType = unit.IsTower() ? _SrcType::Tower : (unit.IsCreep() ? _SrcType::Creep : srcType);
}

Effect Effect::Clone() const {
    Effect e = *this;
    // The copy starts with the default remaining time of 1, not with what the original has left;
    // its duration is kept.
    e.durationRemain = Effect{}.durationRemain;
    return e;
}

Effect Effect::ModifyWithPerk() const {
    Effect e = Clone();
    PerkManager::ModifyEffect(e);
    return e;
}

namespace {
// Applies `op` to each pair of stats that takes part in folding. Costs, sell values, resource
// gains and on-hit effect ids are not listed, so folding leaves them as they are in `a`; a new
// combat stat has no effect on the totals until it is added here.
template <class Op> void ForCombatStats(Stats& a, const Stats& b, Op op) {
    op(a.hp, b.hp);
    op(a.sh, b.sh);
    op(a.shRegen, b.shRegen);
    op(a.shStagger, b.shStagger);
    op(a.hpRate, b.hpRate);
    op(a.shRate, b.shRate);
    op(a.speed, b.speed);
    op(a.damageMin, b.damageMin);
    op(a.damageMax, b.damageMax);
    op(a.attackRange, b.attackRange);
    op(a.aoeRange, b.aoeRange);
    op(a.cooldown, b.cooldown);
    op(a.hit, b.hit);
    op(a.dodge, b.dodge);
    op(a.critChance, b.critChance);
    op(a.critMultiplier, b.critMultiplier);
    op(a.dmgReduc, b.dmgReduc);
    op(a.critReduc, b.critReduc);
    op(a.effectOnHitChance, b.effectOnHitChance);
}
} // namespace

void Effect::ApplyModifier(const Effect& m) {
    stun = stun || m.stun;
    duration += m.duration;
    ForCombatStats(stats, m.stats, [](float& a, float b) { a += b; });
}

void Effect::ApplyMultiplier(const Effect& m) {
    duration *= m.duration;
    // Starting from the neutral 1, speed factors of 1.5 and 0.5 give 0.75.
    ForCombatStats(stats, m.stats, [](float& a, float b) { a *= b; });
}

void Effect::VisitFields(engine::FieldVisitor& v) {
    db::TDItem::VisitFields(v);
    v.Field("ID", ID);
    v.Field("srcType", srcType);
    v.Field("srcPrefabID", srcPrefabID);
    v.Field("stackable", stackable);
    v.Field("duration", duration);
    v.Field("durationRemain", durationRemain);
    v.Field("effType", effType);
    v.Field("stun", stun);
    v.Field("stats", stats);
}

} // namespace ZORV

namespace ZORV {

void Effect::Verify(const std::string& asset, const std::string& where) {
    size_t n = size_t(BattleHooks::ResourceCount());
    if (stats.rscGain.size() < n) {
        if (!stats.rscGain.empty()) {
            CatalogueWarning(asset, where, "rscGain shorter than the resource list; padded");
        }
        // Pads with the neutral value and never shortens. With three resources a multiplier's {2}
        // becomes {2, 1, 1} with a warning, while a modifier's empty list becomes {0, 0, 0}
        // silently.
        stats.rscGain.resize(n, IsMultiplier() ? 1.f : 0.f);
    }
}

} // namespace ZORV
