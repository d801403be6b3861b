/*
 * Holds the scene's perks and combines the bought ones into folds prepared ahead of queries. Awake
 * clones the catalogue and restores the purchase list, and Start grants those purchases again;
 * paid purchases and wave unlocks also go through Buy. Buy calls Perk::Purchase, whose effect can
 * come back here as a gain to total or as an id that triggers RebuildFolds. The id lists, totals
 * and folds are static and outlive a scene, so Awake clears them before any effect is applied.
 */
#include "progression/perk_manager.h"

#include <algorithm>

#include "core/game_control.h"
#include "core/item_db.h"
#include "core/text_localization.h"
#include "core/zorv.h"
#include "economy/economy_hooks.h"
#include "economy/rsc_manager.h"
#include "platform/engine/log.h"
#include "units/battle_hooks.h"

namespace ZORV {

void PerkManager::VisitFields(engine::FieldVisitor& v) {
    v.Field("inGameScene", inGameScene);
    v.Field("carryOver", carryOver);
    v.Field("useRscManagerForCost", useRscManagerForCost);
    v.Field("rsc", rsc);
    v.Field("unavailablePrefabIDList", unavailablePrefabIDList);
    v.Field("purchasedPrefabIDList", purchasedPrefabIDList);
}

void PerkManager::Awake() {
    instance.Set(this);
    ResetSceneLists();
    // Carried values replace those set on this component. Only the balance and the ids come over
    // here; the effects wait for Start.
    if (carryOver && cacheFilled) {
        rsc = cachedRsc;
        purchasedPrefabIDList = cachedPurchased;
    }
    // Must come before GetList: entries that are not Perk objects fail the cast below and are
    // skipped.
    Perk::RegisterRecordType();
    perkList.clear();
    if (auto* list = Perk_DB::GetList()) {
        for (const auto& item : *list) {
            const auto* p = dynamic_cast<const Perk*>(item.get());
            if (p && std::find(unavailablePrefabIDList.begin(), unavailablePrefabIDList.end(), p->prefabID) ==
                         unavailablePrefabIDList.end()) {
                perkList.push_back(p->Clone());
            }
        }
    }
    // Each purchased id once, in purchase order.
    std::vector<int> once;
    for (int id : purchasedPrefabIDList) {
        if (std::find(once.begin(), once.end(), id) == once.end()) {
            once.push_back(id);
        }
    }
    purchasedPrefabIDList = std::move(once);
    RebuildFolds();
}

void PerkManager::Start() {
    // Has to precede the purchases below: it resets the per-resource lists to neutral and would
    // wipe gains already applied.
    SetResourceCount(RscManager::GetResourceCount());
    // Purchases restored from an earlier scene act again, unpaid.
    for (size_t i = 0; i < perkList.size(); ++i) {
        const int id = perkList[i].prefabID;
        if (!perkList[i].IsPurchased() &&
            std::find(purchasedPrefabIDList.begin(), purchasedPrefabIDList.end(), id) !=
                purchasedPrefabIDList.end()) {
            Buy(int(i), false);
        }
    }
    WaveCleared(0);
}

void PerkManager::OnDestroy() {
    if (instance == this) {
        // Once the instance is released GetPerk finds nothing, so the rebuild leaves no bought
        // perk in the folds.
        instance.Release(this);
        RebuildFolds();
    }
}

void PerkManager::SpendRsc(int value) {
    if (!instance) {
        return;
    }
    instance->rsc -= value;
    if (value != 0) {
        ZORV::OnPerkRscChanged(instance->rsc);
    }
}

void PerkManager::GainRsc(int value) {
    if (!instance) {
        return;
    }
    instance->rsc += value;
    if (value != 0) {
        ZORV::OnPerkRscChanged(instance->rsc);
    }
}

std::vector<int> PerkManager::GetPurchasedPrefabIDList() {
    return instance ? instance->purchasedPrefabIDList : std::vector<int>{};
}

// The pointer leads into perkList, so it is good only until Awake refills that list. A bad index
// gives null, including the -1 of GetPerkIndex, which lets GetPerk chain the two calls.
Perk* PerkManager::GetPerkFromList(int idx) {
    if (!instance || idx < 0 || idx >= int(instance->perkList.size())) {
        return nullptr;
    }
    return &instance->perkList[size_t(idx)];
}

int PerkManager::GetPerkIndex(int prefabID) {
    if (!instance) {
        return -1;
    }
    for (size_t i = 0; i < instance->perkList.size(); ++i) {
        if (instance->perkList[i].prefabID == prefabID) {
            return int(i);
        }
    }
    return -1;
}

Perk* PerkManager::GetPerk(int prefabID) {
    return GetPerkFromList(GetPerkIndex(prefabID));
}

bool PerkManager::PurchasePerk(int idx) {
    Perk* p = GetPerkFromList(idx);
    if (!p) {
        engine::LogWarning("perk purchase: no perk at ", idx);
        return false;
    }
    // A perk granted while its button was on show is not bought a second time.
    if (p->IsPurchased()) {
        engine::LogInfo("perk purchase: '", p->name, "' is already purchased");
        return false;
    }
    return instance->Buy(idx, true);
}

// Checks neither idx nor an earlier purchase: PurchasePerk, Start and WaveCleared do that first.
// With useRsc false there is no payment, no sound and no refusal.
bool PerkManager::Buy(int idx, bool useRsc) {
    Perk& p = perkList[size_t(idx)];
    auto refuse = [] {
        if (EconomyHooks::IsInteractAvailable()) {
            GameControl::InvalidAction(text_localization::get_locale(text_localization::insuffiecent_res));
        }
        return false;
    };
    if (useRsc && !p.HasSufficientRsc()) {
        return refuse();
    }
    // Purchase can still refuse after the check above, when RscManager turns the spend down.
    if (p.Purchase(useRsc) != Perk::_Status::Purchased) {
        return refuse();
    }
    // Restored ids are already listed when Start buys them again.
    if (std::find(purchasedPrefabIDList.begin(), purchasedPrefabIDList.end(), p.prefabID) ==
        purchasedPrefabIDList.end()) {
        purchasedPrefabIDList.push_back(p.prefabID);
    }
    if (useRsc) {
        BattleHooks::PlaySound("perkPurchased");
    }
    return true;
}

void PerkManager::WaveCleared(int waveIdx) {
    if (!instance) {
        return;
    }
    std::vector<Perk>& list = instance->perkList;
    for (size_t i = 0; i < list.size(); ++i) {
        // A waveIdx of 5 grants perks set to waves 1 to 5, so one that an earlier call missed is
        // caught up. Values of 0 or less turn the unlock off.
        if (!list[i].IsPurchased() && list[i].autoUnlockOnWave > 0 && list[i].autoUnlockOnWave <= waveIdx) {
            instance->Buy(int(i), false);
        }
    }
}

// Edits the caller's list and returns that same list. With 3 bought, {3, 7} becomes {7}; an empty
// result means no prerequisite is missing.
std::vector<int>& PerkManager::VerifyPerkPrereq(std::vector<int>& prereq) {
    const std::vector<int> bought = GetPurchasedPrefabIDList();
    std::erase_if(prereq, [&](int id) { return std::find(bought.begin(), bought.end(), id) != bought.end(); });
    return prereq;
}

// The id is not checked for duplicates, so adding it twice would count the perk twice. The perk
// must already be marked Purchased, or the rebuild passes over it.
void PerkManager::AddUnitPerkID(int id) {
    uPIDList.push_back(id);
    RebuildFolds();
}

void PerkManager::AddEffectPerkID(int id) {
    ePIDList.push_back(id);
    RebuildFolds();
}

void PerkManager::AddTowerUpgradePerkID(int id) {
    tuPIDList.push_back(id);
    RebuildFolds();
}

void PerkManager::AddRscGainMod(int v) {
    rscGainMod += v;
    engine::LogInfo("resource gain addend: ", rscGainMod);
}

void PerkManager::ResetSceneLists() {
    uPIDList.clear();
    aPIDList.clear();
    ePIDList.clear();
    tuPIDList.clear();
    // Sums start at 0 and products at 1; a product started at 0 would stay 0 whatever was bought.
    rscGainMod = rscGainModCreepKilled = rscGainModWaveCleared = rscGainModRscTower = 0;
    rscGainMul = rscGainMulCreepKilled = rscGainMulWaveCleared = rscGainMulRscTower = 1;
    lifeGainOnWaveClearedMod = abRscGainOnWaveClearedMod = 0;
    lifeGainOnWaveClearedMul = abRscGainOnWaveClearedMul = 1;
    SetResourceCount(int(defaultRsclistMod.size()));
}

// Gains gathered in the per-resource lists before this call are lost. A count of 3 gives {0, 0, 0}
// for sums and {1, 1, 1} for products; a negative count reads as 0.
void PerkManager::SetResourceCount(int resourceCount) {
    const size_t n = size_t(std::max(0, resourceCount));
    defaultRsclistMod.assign(n, 0.f);
    defaultRsclistMul.assign(n, 1.f);
    for (auto* l : {&rscGainModList, &rscGainModCreepKilledList, &rscGainModWaveClearedList,
                    &rscGainModRscTowerList}) {
        l->assign(n, 0);
    }
    for (auto* l : {&rscGainMulList, &rscGainMulCreepKilledList, &rscGainMulWaveClearedList,
                    &rscGainMulRscTowerList}) {
        l->assign(n, 1.f);
    }
    // FoldUnit starts from the default lists, so folds built at the old width have to be made
    // again.
    RebuildFolds();
}

namespace {

// Bought perks whose callbacks are bound (a perk applied in a game scene), found by id in purchase order;
// ids the scene has no perk for are skipped.
std::vector<const Perk*> BoundPerks(const std::vector<int>& ids) {
    // The pointers lead into the scene's perkList: use them within one rebuild and do not store
    // them.
    std::vector<const Perk*> out;
    for (int id : ids) {
        const Perk* p = PerkManager::GetPerk(id);
        if (p && p->IsPurchased() && PerkManager::InGameScene()) {
            out.push_back(p);
        }
    }
    return out;
}

// Lets FoldUnit treat the stats in one loop. A PerkStat without a case here reads as 0, which
// would turn its multiplier to 0 for each unit a multiplier perk matches.
float StatOf(const Stats& s, PerkStat k) {
    switch (k) {
    case PerkStat::BuildDur:
        return s.buildDuration;
    case PerkStat::SellDur:
        return s.sellDuration;
    case PerkStat::HP:
        return s.hp;
    case PerkStat::SH:
        return s.sh;
    case PerkStat::SHRegen:
        return s.shRegen;
    case PerkStat::SHStagger:
        return s.shStagger;
    case PerkStat::DmgMin:
        return s.damageMin;
    case PerkStat::DmgMax:
        return s.damageMax;
    case PerkStat::AttackRange:
        return s.attackRange;
    case PerkStat::AOE:
        return s.aoeRange;
    case PerkStat::CD:
        return s.cooldown;
    case PerkStat::Hit:
        return s.hit;
    case PerkStat::Dodge:
        return s.dodge;
    case PerkStat::Crit:
        return s.critChance;
    case PerkStat::CritMul:
        return s.critMultiplier;
    case PerkStat::DmgReduc:
        return s.dmgReduc;
    case PerkStat::CritReduc:
        return s.critReduc;
    case PerkStat::EffOnHitChance:
        return s.effectOnHitChance;
    }
    return 0;
}

void FoldList(std::vector<float>& into, const std::vector<float>& l, bool mul) {
    // A list of another length is skipped whole, not folded in part; Perk::Verify pads short ones
    // so that they take part.
    if (l.size() != into.size()) {
        return;
    }
    for (size_t i = 0; i < l.size(); ++i) {
        into[i] = mul ? into[i] * l[i] : into[i] + l[i];
    }
}

// Starts from neutral values and keeps products and sums apart: multipliers 1.2 and 1.5 give 1.8,
// modifiers 5 and 3 give 8.
PerkUnitFold FoldUnit(const std::vector<const Perk*>& perks, int id) {
    PerkUnitFold f;
    f.id = id;
    f.mul.fill(1.f);
    f.costMod = f.gainMod = PerkManager::defaultRsclistMod;
    f.costMul = f.gainMul = PerkManager::defaultRsclistMul;
    for (const Perk* p : perks) {
        if (!p->CheckID(id)) {
            continue;
        }
        const Stats& s = p->effect.stats;
        const bool mul = p->IsMultiplier();
        for (int k = 0; k < kPerkStatCount; ++k) {
            const float v = StatOf(s, PerkStat(k));
            if (mul) {
                f.mul[size_t(k)] *= v;
            } else {
                f.mod[size_t(k)] += v;
            }
        }
        FoldList(mul ? f.costMul : f.costMod, s.cost, mul);
        FoldList(mul ? f.gainMul : f.gainMod, s.rscGain, mul);
        if (!s.effectOnHitIDList.empty()) {
            if (s.overrideExistingEffect) {
                // The last override in the order of perks replaces earlier ones, while appended
                // ids gather from each matching perk, duplicates included.
                f.overrideOnHit = s.effectOnHitIDList;
            } else {
                if (!f.appendOnHit) {
                    f.appendOnHit.emplace();
                }
                f.appendOnHit->insert(f.appendOnHit->end(), s.effectOnHitIDList.begin(),
                                      s.effectOnHitIDList.end());
            }
        }
    }
    return f;
}

PerkEffectFold FoldEffect(const std::vector<const Perk*>& perks, int id) {
    PerkEffectFold f;
    f.id = id;
    f.mod.SetAsModifier(true);
    f.mul.SetAsMultiplier(true);
    for (const Perk* p : perks) {
        if (!p->CheckID(id)) {
            continue;
        }
        // Tells a fold that some perk matched from one that is merely neutral.
        f.any = true;
        if (p->IsMultiplier()) {
            f.mul.ApplyMultiplier(p->effect);
        } else {
            f.mod.ApplyModifier(p->effect);
        }
    }
    return f;
}

// Every id some perk names, each once; the rest share the fold of the perks that apply to all.
std::vector<int> NamedIDs(const std::vector<const Perk*>& perks, const std::vector<int> Perk::*list) {
    // First-seen order is kept; for units, the position here is also the fold's index that
    // unitSlot stores.
    std::vector<int> ids;
    for (const Perk* p : perks) {
        for (int id : p->*list) {
            if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
                ids.push_back(id);
            }
        }
    }
    return ids;
}

// An id that no catalogue uses: the fold of every id no perk names.
constexpr int kRestID = -1000000;

} // namespace

// Builds from the id lists into a local value and moves it in at the end, so nothing from an
// earlier state lingers in folds.
void PerkManager::RebuildFolds() {
    PerkFolds f;
    const std::vector<const Perk*> units = BoundPerks(uPIDList);
    f.unitActive = !units.empty();
    if (f.unitActive) {
        const std::vector<int> ids = NamedIDs(units, &Perk::towerPIDList);
        for (int id : ids) {
            f.unit.push_back(FoldUnit(units, id));
        }
        // No perk names kRestID, so it passes CheckID only through applyToAll and this fold holds
        // just those perks.
        f.unitRest = FoldUnit(units, kRestID);
        // Catalogue ids are small: a table from id to fold answers a query in one look.
        constexpr int64_t kMaxTable = 4096;
        const auto [lo, hi] = std::minmax_element(ids.begin(), ids.end());
        // The iterators may be read only when ids is not empty. The subtraction uses 64 bits
        // because ids far apart could overflow an int; too wide a spread leaves the table empty.
        if (!ids.empty() && int64_t(*hi) - *lo < kMaxTable) {
            f.unitBase = *lo;
            // For ids {12, 10, 15} the base is 10 and the six slots end as 1, -1, 0, -1, -1, 2,
            // where -1 marks an id without a fold of its own.
            f.unitSlot.assign(size_t(int64_t(*hi) - *lo + 1), -1);
            for (size_t i = 0; i < ids.size(); ++i) {
                f.unitSlot[size_t(int64_t(ids[i]) - *lo)] = int(i);
            }
        }
    }
    const std::vector<const Perk*> effects = BoundPerks(ePIDList);
    f.effectActive = !effects.empty();
    if (f.effectActive) {
        for (int id : NamedIDs(effects, &Perk::effectPIDList)) {
            f.effect.push_back(FoldEffect(effects, id));
        }
        f.effectRest = FoldEffect(effects, kRestID);
    }
    for (int id : tuPIDList) {
        const Perk* p = GetPerk(id);
        // Unlike the folds above, upgrades need only the purchase and not a game scene.
        if (p && p->IsPurchased()) {
            f.upgrades.push_back({p->applyToAll, p->towerPIDList, p->towerUpgradeList});
        }
    }
    folds = std::move(f);
}

} // namespace ZORV
