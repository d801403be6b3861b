/*
 * Decides when a perk can be bought, prices it, takes the payment and turns the purchase into
 * changes of the game. UpdateStatus works out availability, Purchase pays and marks, and
 * ApplyEffect sends the effect on by perk type. Plain gains go straight to a manager or the game
 * control, while perks that modify towers or effects hand over only their id; the perk manager
 * then reads their numbers, using CheckID to find the targets. Verify repairs the catalogue data
 * these steps depend on.
 */
#include "progression/perk.h"

#include <cmath>

#include "core/catalogue_reader.h"
#include "core/game_control.h"
#include "core/item_db.h"
#include "core/text_localization.h"
#include "economy/rsc_manager.h"
#include "economy/tower_manager.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "progression/perk_manager.h"
#include "units/battle_hooks.h"
#include "waves/spawn_manager.h"

namespace ZORV {

namespace {

// The catalogue's entries must be real Perk objects, because the manager's Awake skips whatever
// fails a cast to Perk.
std::unique_ptr<db::TDItem> MakePerk() {
    return std::make_unique<Perk>();
}

// Resource lists of a perk carry one entry per resource type; a short list is padded with `fill`.
void PadList(std::vector<float>& list, float fill, const char* field, const std::string& asset,
             const std::string& where) {
    // A negative count reads as 0, and a list that is long enough is left alone. With three
    // resources and fill 1, {2} becomes {2, 1, 1}.
    const size_t n = size_t(std::max(0, BattleHooks::ResourceCount()));
    if (list.size() < n) {
        // An empty list means nothing was configured, so it is filled without a warning.
        if (!list.empty()) {
            CatalogueWarning(asset, where, std::string(field) + " shorter than the resource list; padded");
        }
        list.resize(n, fill);
    }
}

} // namespace

void Perk::RegisterRecordType() {
    // Comparing the factory pointer keeps Reset to the first call; the manager's Awake calls this
    // for each scene.
    if (Perk_DB::slot.make != &MakePerk) {
        Perk_DB::slot.make = &MakePerk;
        Perk_DB::slot.Reset();
    }
}

// Purchased is final and is answered before the checks. The checks run in rising priority, each
// overwriting the one before, so a perk short of both wave and prerequisites reports PrereqNoMet.
Perk::_Status Perk::UpdateStatus() {
    if (status == _Status::Purchased) {
        return status;
    }
    status = _Status::Ready;
    if (minLevel > 0 && GameControl::highestLevelID < minLevel) {
        status = _Status::InsufficientLvl;
    }
    // At wave index 2 a perk with minWave 3 passes and one with minWave 4 does not; 0 or less
    // turns the check off.
    if (minWave > 0 && SpawnManager::GetCurrentWaveIndex() + 1 < minWave) {
        status = _Status::InsufficientWave;
    }
    if (minPerkCount >= 0 && PerkManager::GetPurchasedPerkCount() < minPerkCount) {
        status = _Status::InsufficientPP;
    }
    // The call also removes bought ids from prereq itself, so what stays in the list is what is
    // still missing.
    if (!PerkManager::VerifyPerkPrereq(prereq).empty()) {
        status = _Status::PrereqNoMet;
    }
    return status;
}

// Words the status left by the last UpdateStatus and does not refresh it. A prerequisite without a
// catalogue entry appears as its number.
std::string Perk::GetDespUnavailable() const {
    switch (status) {
    case _Status::PrereqNoMet: {
        std::string s = "require ";
        for (size_t i = 0; i < prereq.size(); ++i) {
            const db::TDItem* p = Perk_DB::GetPrefab(prereq[i]);
            // The text is English only, so the names are too.
            s += (i ? ", " : "") +
                 (p ? text_localization::get_locale(Language::English, p->name) : std::to_string(prereq[i]));
        }
        return s;
    }
    case _Status::InsufficientPP:
        return "available after " + std::to_string(minPerkCount) + " perks has been purchased";
    case _Status::InsufficientWave:
        return "available after wave " + std::to_string(minWave);
    case _Status::InsufficientLvl:
        return "available in later game";
    default:
        return "";
    }
}

// Purchase picks the purse by the same switch, so this check and the payment there must be changed
// together.
bool Perk::HasSufficientRsc() const {
    if (PerkManager::UseRscManagerForCost()) {
        return RscManager::HasSufficientRsc(GetPurchaseCostRsc());
    }
    return PerkManager::HasSufficientRsc(float(GetPurchaseCost()));
}

// Halves round to the even number: cost 5 at a multiplier of 0.5 gives 2.5 and so 2, cost 7 gives
// 3.5 and so 4.
int Perk::GetPurchaseCost() const {
    return int(engine::RoundHalfEven(float(cost) * PerkManager::GetPerkCostMul(prefabID, 1)));
}

std::vector<float> Perk::GetPurchaseCostRsc() const {
    std::vector<float> out = costRsc;
    const std::vector<float>& mul = PerkManager::GetPerkCost(prefabID);
    // Works on a copy, so the configured prices stay intact. Entries beyond the multiplier list
    // keep their base price.
    for (size_t i = 0; i < out.size() && i < mul.size(); ++i) {
        out[i] *= mul[i];
    }
    return out;
}

// Without useRsc the perk is granted free. An earlier purchase is not tested for here; the manager
// checks IsPurchased first, since a second call would apply the effect twice.
Perk::_Status Perk::Purchase(bool useRsc) {
    if (useRsc) {
        if (PerkManager::UseRscManagerForCost()) {
            // A refused spend is no purchase.
            if (!RscManager::SpendRsc(GetPurchaseCostRsc())) {
                return status;
            }
        } else {
            // SpendRsc reports no refusal, so the balance has to be checked beforehand; the
            // manager's Buy does that through HasSufficientRsc.
            PerkManager::SpendRsc(GetPurchaseCost());
        }
    }
    // The status must change before ApplyEffect runs: the manager rebuilds its folds inside that
    // call and leaves out perks not yet purchased.
    status = _Status::Purchased;
    if (PerkManager::InGameScene()) {
        ApplyEffect();
    }
    return status;
}

void Perk::ApplyEffect() {
    const bool mul = IsMultiplier();
    switch (type) {
    case _PerkType::NewTower:
        TowerManager::AddBuildable(newTowerPID, replaceTowerPID);
        break;
    case _PerkType::ModifyTower:
        PerkManager::AddUnitPerkID(prefabID);
        break;
    case _PerkType::ModifyAbility:
        PerkManager::AddAbilityPerkID(prefabID);
        break;
    case _PerkType::ModifyEffect:
        PerkManager::AddEffectPerkID(prefabID);
        break;
    case _PerkType::ModifyPerkCost:
        PerkManager::AddPerkPerkID(prefabID);
        break;
    case _PerkType::GainLife:
        // Truncation drops the fraction toward zero: 2.9 gives 2 and -1.5 gives -1.
        GameControl::GainLife(int(std::trunc(gain)));
        break;
    case _PerkType::LifeCap:
        GameControl::ModifyLifeCap(int(std::trunc(gain)));
        break;
    case _PerkType::LifeRegen:
        if (mul) {
            GameControl::ModifyLifeRegenMultiplier(gain);
        } else {
            GameControl::ModifyLifeRegen(gain);
        }
        break;
    case _PerkType::LifeGainWaveCleared:
        if (mul) {
            // Multipliers build up as a product, so gains of 1.5 and 2 give 3; modifiers go into a
            // separate sum.
            PerkManager::lifeGainOnWaveClearedMul *= gain;
        } else {
            PerkManager::lifeGainOnWaveClearedMod += int(engine::RoundHalfEven(gain));
        }
        break;
    case _PerkType::GainRsc:
        engine::LogWarning("perk '", name, "': a resource-gain perk gives nothing; use a reward instead");
        break;
    case _PerkType::RscRegen:
        if (mul) {
            RscManager::ModifyRegenMulRate(gainList);
        } else {
            RscManager::ModifyRegenModRate(gainList);
        }
        break;
    case _PerkType::RscGain:
        if (mul) {
            // Both the single gain and the per-resource list are handed on; a perk that sets only
            // one leaves the other to its own value or padding.
            PerkManager::AddRscGainMul(gain);
            PerkManager::AddRscGainMulList(gainList);
        } else {
            PerkManager::AddRscGainMod(int(std::trunc(gain)));
            PerkManager::AddRscGainModList(gainList);
        }
        break;
    case _PerkType::RscGainCreepDestroyed:
        if (mul) {
            PerkManager::AddRscGainMulCreepKilled(gain);
            PerkManager::AddRscGainMulCreepKilledList(gainList);
        } else {
            PerkManager::AddRscGainModCreepKilled(int(std::trunc(gain)));
            PerkManager::AddRscGainModCreepKilledList(gainList);
        }
        break;
    case _PerkType::RscGainWaveCleared:
        if (mul) {
            PerkManager::AddRscGainMulWaveCleared(gain);
            PerkManager::AddRscGainMulWaveClearedList(gainList);
        } else {
            PerkManager::AddRscGainModWaveCleared(int(std::trunc(gain)));
            PerkManager::AddRscGainModWaveClearedList(gainList);
        }
        break;
    case _PerkType::RscGainResourceTower:
        if (mul) {
            PerkManager::AddRscGainMulRscTower(gain);
            PerkManager::AddRscGainMulRscTowerList(gainList);
        } else {
            PerkManager::AddRscGainModRscTower(int(std::trunc(gain)));
            PerkManager::AddRscGainModRscTowerList(gainList);
        }
        break;
    case _PerkType::AbilityRscGainWaveCleared:
        if (mul) {
            PerkManager::abRscGainOnWaveClearedMul *= gain;
        } else {
            PerkManager::abRscGainOnWaveClearedMod += int(engine::RoundHalfEven(gain));
        }
        break;
    case _PerkType::NewAbility:
    case _PerkType::AbilityRscCap:
    case _PerkType::AbilityRscRegen:
        // The game has no abilities yet.
        engine::LogInfo("perk '", name, "': abilities are not in this game; nothing to change");
        break;
    case _PerkType::UnlockTowerUpgrade:
        PerkManager::AddTowerUpgradePerkID(prefabID);
        break;
    }
}

bool Perk::CheckID(int pid) const {
    // Tested before the type, so the flag matches any id at all. The manager's fold for unnamed
    // ids relies on this.
    if (applyToAll) {
        return true;
    }
    const std::vector<int>* list = nullptr;
    switch (type) {
    case _PerkType::ModifyTower:
    case _PerkType::UnlockTowerUpgrade:
        list = &towerPIDList;
        break;
    case _PerkType::ModifyAbility:
        list = &abilityPIDList;
        break;
    case _PerkType::ModifyEffect:
        list = &effectPIDList;
        break;
    case _PerkType::ModifyPerkCost:
        list = &perkPIDList;
        break;
    default:
        return false;
    }
    for (int v : *list) {
        if (v == pid) {
            return true;
        }
    }
    return false;
}

// Awake fills the scene's list with these copies, so a purchase marks the copy and not the
// catalogue entry. CloneItem, by contrast, keeps status and count as they stand.
Perk Perk::Clone() const {
    Perk p = *this;
    p.effect = effect.Clone();
    p.status = _Status::Ready;
    p.purchasedCount = 0;
    return p;
}

void Perk::VisitFields(engine::FieldVisitor& v) {
    db::TDItem::VisitFields(v);
    v.Field("type", type);
    v.Field("groupID", groupID);
    v.Field("hideInInspector", hideInInspector);
    v.Field("autoUnlockOnLevel", autoUnlockOnLevel);
    v.Field("autoUnlockOnWave", autoUnlockOnWave);
    v.Field("cost", cost);
    v.Field("costRsc", costRsc);
    v.Field("minLevel", minLevel);
    v.Field("minWave", minWave);
    v.Field("minPerkCount", minPerkCount);
    v.Field("prereq", prereq);
    v.Field("repeatable", repeatable);
    v.Field("effType", effType);
    v.Field("newTowerPID", newTowerPID);
    v.Field("newAbilityPID", newAbilityPID);
    v.Field("replaceTowerPID", replaceTowerPID);
    v.Field("replaceAbilityPID", replaceAbilityPID);
    v.Field("applyToAll", applyToAll);
    v.Field("towerPIDList", towerPIDList);
    v.Field("abilityPIDList", abilityPIDList);
    v.Field("perkPIDList", perkPIDList);
    v.Field("effectPIDList", effectPIDList);
    v.Field("effect", effect);
    v.Field("costMul", costMul);
    v.Field("gain", gain);
    v.Field("gainList", gainList);
    v.Field("unlockAllUpgrade", unlockAllUpgrade);
    v.Field("towerUpgradeList", towerUpgradeList);
    v.Field("purchasedCount", purchasedCount);
}

// The type and effType are repaired first, because UseGainList and IsMultiplier read them to
// choose the padding below.
void Perk::Verify(const std::string& asset, const std::string& where) {
    if (int(type) < 0 || int(type) >= kPerkTypeCount) {
        CatalogueWarning(asset, where, "unknown perk type " + std::to_string(int(type)) + "; reads as GainRsc");
        type = _PerkType::GainRsc;
    }
    if (effType != _EffType::Modifier && effType != _EffType::Multiplier) {
        CatalogueWarning(asset, where, "unknown effType; reads as Multiplier");
        effType = _EffType::Multiplier;
    }
    if (cost < 0) {
        CatalogueWarning(asset, where, "negative cost; set to 0");
        cost = 0;
    }
    PadList(costRsc, 0, "costRsc", asset, where);
    // The fill is the value that changes nothing: 1 for a product, 0 for a sum.
    if (UseGainList()) {
        PadList(gainList, IsMultiplier() ? 1.f : 0.f, "gainList", asset, where);
    }
    // The stat lists fold element-wise into lists of the resource count; a short one would be skipped.
    const float fill = IsMultiplier() ? 1.f : 0.f;
    PadList(effect.stats.cost, fill, "effect cost", asset, where);
    PadList(effect.stats.rscGain, fill, "effect rscGain", asset, where);
    for (int& id : prereq) {
        if (id == prefabID) {
            CatalogueWarning(asset, where, "a perk cannot require itself; dropped");
            // The value -2 marks entries for the erase below, so the loop does not remove elements
            // while walking the list.
            id = -2;
        }
    }
    std::erase(prereq, -2);
}

} // namespace ZORV
