#pragma once
// The scene's perk manager: the level's copy of the perk catalogue, the perk currency, the purchases, and
// the modifier queries through which bought perks reach unit stats, tower prices, effects and gains.
//
// Stat getters ask the queries on every read, so the queries answer from folds made when a perk is bought
// (PerkFolds): a lookup by catalogue id, no allocation, and the start value at once when nothing applies.
// The queries are inline so that units and the money logic ask them without linking the manager.
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/random.h"
#include "platform/engine/singleton.h"
#include "progression/perk.h"
#include "units/effect.h"

namespace ZORV {

// Stats the unit queries fold, in table order.
enum class PerkStat {
    BuildDur,
    SellDur,
    HP,
    SH,
    SHRegen,
    SHStagger,
    DmgMin,
    DmgMax,
    AttackRange,
    AOE,
    CD,
    Hit,
    Dodge,
    Crit,
    CritMul,
    DmgReduc,
    CritReduc,
    EffOnHitChance,
};
inline constexpr int kPerkStatCount = 18;

// What the bought unit perks answer for one catalogue id (or, with id -1, for every id no perk names).
struct PerkUnitFold {
    int id = -1;
    std::array<float, kPerkStatCount> mod{};
    std::array<float, kPerkStatCount> mul{};
    std::vector<float> costMod, costMul, gainMod, gainMul;
    std::optional<std::vector<int>> overrideOnHit;
    std::optional<std::vector<int>> appendOnHit;
};

// The bought effect perks for one effect id, already folded into one modifier and one multiplier.
struct PerkEffectFold {
    int id = -1;
    bool any = false;
    Effect mod, mul;
};

struct PerkUpgradeUnlock {
    bool all = false;
    std::vector<int> ids;
    std::vector<int> upgrades;
};

struct PerkFolds {
    bool unitActive = false, effectActive = false;
    std::vector<PerkUnitFold> unit; // ids named by some perk
    // unit[unitSlot[id - unitBase]] is the fold of a named id; -1 and ids outside: unitRest.
    int unitBase = 0;
    std::vector<int> unitSlot;
    PerkUnitFold unitRest;
    std::vector<PerkEffectFold> effect;
    PerkEffectFold effectRest;
    std::vector<PerkUpgradeUnlock> upgrades;
};

class PerkManager : public engine::Component {
    ZORV_COMPONENT(PerkManager)
public:
    // Scene values.
    bool inGameScene = true;
    bool carryOver = false;
    bool useRscManagerForCost = false;
    int rsc = 0;
    std::vector<int> unavailablePrefabIDList;
    std::vector<int> purchasedPrefabIDList;

    // Clones of the catalogue's perks, filled at creation.
    std::vector<Perk> perkList;

    static inline engine::Singleton<PerkManager> instance;

    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // ---- class-wide, acting on the instance ----
    static bool IsEnabled() { return bool(instance); }
    static bool InGameScene() { return instance && instance->inGameScene; }
    static bool UseRscManagerForCost() { return instance && instance->useRscManagerForCost; }
    static bool HasSufficientRsc(float value) { return instance && value <= float(instance->rsc); }
    static int GetRsc() { return instance ? instance->rsc : 0; }
    static void SpendRsc(int value);
    static void GainRsc(int value);
    static std::vector<int> GetPurchasedPrefabIDList();
    static int GetPurchasedPerkCount() { return instance ? int(instance->purchasedPrefabIDList.size()) : 0; }
    static std::vector<Perk>* GetPerkList() { return instance ? &instance->perkList : nullptr; }
    static Perk* GetPerkFromList(int idx);
    static Perk* GetPerk(int prefabID);
    // Index in the perk list of the first perk with this catalogue id; -1 when none.
    static int GetPerkIndex(int prefabID);
    // The paid purchase of the perk at `idx`; false when refused (already bought, unaffordable, or the
    // payment was refused).
    static bool PurchasePerk(int idx);
    // Grants, without payment, the perks that unlock once wave `waveIdx` is cleared.
    static void WaveCleared(int waveIdx);
    static std::vector<int>& VerifyPerkPrereq(std::vector<int>& prereq);

    // Carry-over cache: nothing in the game fills it, so a scene's purchases last for the scene.
    static inline bool cacheFilled = false;
    static inline int cachedRsc = 0;
    static inline std::vector<int> cachedPurchased;

    // ---- modifier state, process-wide ----
    static inline std::vector<int> uPIDList;  // unit/tower modifiers
    static inline std::vector<int> aPIDList;  // ability modifiers
    static inline std::vector<int> ePIDList;  // effect modifiers
    static inline std::vector<int> tuPIDList; // tower upgrade unlocks
    static inline std::vector<int> pPIDList;  // perk price modifiers; never emptied

    // Start values of the list queries: one 0 (modifiers) or one 1 (multipliers) per resource type.
    static inline std::vector<float> defaultRsclistMod;
    static inline std::vector<float> defaultRsclistMul;

    static inline int rscGainMod = 0, rscGainModCreepKilled = 0, rscGainModWaveCleared = 0,
                      rscGainModRscTower = 0;
    static inline std::vector<int> rscGainModList, rscGainModCreepKilledList, rscGainModWaveClearedList,
        rscGainModRscTowerList;
    static inline float rscGainMul = 1, rscGainMulCreepKilled = 1, rscGainMulWaveCleared = 1,
                        rscGainMulRscTower = 1;
    static inline std::vector<float> rscGainMulList, rscGainMulCreepKilledList, rscGainMulWaveClearedList,
        rscGainMulRscTowerList;
    static inline int lifeGainOnWaveClearedMod = 0;
    static inline float lifeGainOnWaveClearedMul = 1;
    static inline int abRscGainOnWaveClearedMod = 0;
    static inline float abRscGainOnWaveClearedMul = 1;

    static inline PerkFolds folds;

    static void AddUnitPerkID(int id);
    static void AddAbilityPerkID(int id) { aPIDList.push_back(id); }
    static void AddEffectPerkID(int id);
    static void AddTowerUpgradePerkID(int id);
    static void AddPerkPerkID(int id) { pPIDList.push_back(id); }
    static void AddRscGainMod(int v);
    static void AddRscGainModCreepKilled(int v) { rscGainModCreepKilled += v; }
    static void AddRscGainModWaveCleared(int v) { rscGainModWaveCleared += v; }
    static void AddRscGainModRscTower(int v) { rscGainModRscTower += v; }
    static void AddRscGainMul(float v) { rscGainMul *= v; }
    static void AddRscGainMulCreepKilled(float v) { rscGainMulCreepKilled *= v; }
    static void AddRscGainMulWaveCleared(float v) { rscGainMulWaveCleared *= v; }
    static void AddRscGainMulRscTower(float v) { rscGainMulRscTower *= v; }
    static void AddRscGainModList(const std::vector<float>& l) { AddModList(rscGainModList, l); }
    static void AddRscGainMulList(const std::vector<float>& l) { AddMulList(rscGainMulList, l); }
    static void AddRscGainModCreepKilledList(const std::vector<float>& l) {
        AddModList(rscGainModCreepKilledList, l);
    }
    static void AddRscGainMulCreepKilledList(const std::vector<float>& l) {
        AddMulList(rscGainMulCreepKilledList, l);
    }
    static void AddRscGainModWaveClearedList(const std::vector<float>& l) {
        AddModList(rscGainModWaveClearedList, l);
    }
    static void AddRscGainMulWaveClearedList(const std::vector<float>& l) {
        AddMulList(rscGainMulWaveClearedList, l);
    }
    static void AddRscGainModRscTowerList(const std::vector<float>& l) { AddModList(rscGainModRscTowerList, l); }
    static void AddRscGainMulRscTowerList(const std::vector<float>& l) { AddMulList(rscGainMulRscTowerList, l); }

    // At manager creation: the per-scene id lists and the gain and wave-cleared scalars start afresh, so a
    // restarted level does not compound what an earlier attempt bought.
    static void ResetSceneLists();
    // Sizes the default and per-resource lists for `resourceCount` resource types.
    static void SetResourceCount(int resourceCount);
    // Remakes the query folds from the id lists and the scene's perks; ids without a perk are skipped.
    static void RebuildFolds();

#define ZORV_PERK_UNIT_QUERY(Stat)                                                                           \
    static float GetModUnit##Stat(int id, float value) {                                                     \
        return folds.unitActive ? value + UnitFold(id).mod[size_t(PerkStat::Stat)] : value;                  \
    }                                                                                                        \
    static float GetMulUnit##Stat(int id, float value) {                                                     \
        return folds.unitActive ? value * UnitFold(id).mul[size_t(PerkStat::Stat)] : value;                  \
    }
    ZORV_PERK_UNIT_QUERY(BuildDur)
    ZORV_PERK_UNIT_QUERY(SellDur)
    ZORV_PERK_UNIT_QUERY(HP)
    ZORV_PERK_UNIT_QUERY(SH)
    ZORV_PERK_UNIT_QUERY(SHRegen)
    ZORV_PERK_UNIT_QUERY(SHStagger)
    ZORV_PERK_UNIT_QUERY(DmgMin)
    ZORV_PERK_UNIT_QUERY(DmgMax)
    ZORV_PERK_UNIT_QUERY(AttackRange)
    ZORV_PERK_UNIT_QUERY(AOE)
    ZORV_PERK_UNIT_QUERY(CD)
    ZORV_PERK_UNIT_QUERY(Hit)
    ZORV_PERK_UNIT_QUERY(Dodge)
    ZORV_PERK_UNIT_QUERY(Crit)
    ZORV_PERK_UNIT_QUERY(CritMul)
    ZORV_PERK_UNIT_QUERY(DmgReduc)
    ZORV_PERK_UNIT_QUERY(CritReduc)
    ZORV_PERK_UNIT_QUERY(EffOnHitChance)
#undef ZORV_PERK_UNIT_QUERY

    // List queries: one entry per resource type; the list argument is not used. The answer is a list the
    // manager keeps, valid until the next purchase.
    static const std::vector<float>& GetModUnitCost(int id, const std::vector<float>* = nullptr) {
        return folds.unitActive ? UnitFold(id).costMod : defaultRsclistMod;
    }
    static const std::vector<float>& GetMulUnitCost(int id, const std::vector<float>* = nullptr) {
        return folds.unitActive ? UnitFold(id).costMul : defaultRsclistMul;
    }
    static const std::vector<float>& GetModUnitRscGain(int id, const std::vector<float>* = nullptr) {
        return folds.unitActive ? UnitFold(id).gainMod : defaultRsclistMod;
    }
    static const std::vector<float>& GetMulUnitRscGain(int id, const std::vector<float>* = nullptr) {
        return folds.unitActive ? UnitFold(id).gainMul : defaultRsclistMul;
    }

    // On-hit effect lists: the override of the last perk that gives one, else `list`; the append query
    // concatenates the lists of all contributing perks after `list`, or returns `list` when none does.
    static std::optional<std::vector<int>> GetUnitOverrideOnHitEff(int id,
                                                                   std::optional<std::vector<int>> list = {}) {
        if (folds.unitActive) {
            if (const auto& o = UnitFold(id).overrideOnHit) {
                return o;
            }
        }
        return list;
    }
    static std::optional<std::vector<int>> GetUnitAppendOnHitEff(int id,
                                                                 std::optional<std::vector<int>> list = {}) {
        if (folds.unitActive) {
            if (const auto& a = UnitFold(id).appendOnHit) {
                std::vector<int> out = list ? std::move(*list) : std::vector<int>{};
                out.insert(out.end(), a->begin(), a->end());
                return out;
            }
        }
        return list;
    }

    // Whether any bought effect perk applies to the effect with this catalogue id.
    static bool HasEffectPerksFor(int effectPrefabID) {
        return folds.effectActive && EffectFold(effectPrefabID).any;
    }
    // The effect changed by the bought effect perks: their modifiers, then their multipliers.
    static Effect& ModifyEffect(Effect& eff) {
        if (folds.effectActive) {
            const PerkEffectFold& f = EffectFold(eff.prefabID);
            if (f.any) {
                eff.ApplyModifier(f.mod);
                eff.ApplyMultiplier(f.mul);
            }
        }
        return eff;
    }

    // Tower upgrade indices that perks unlock for tower `pID`; each perk's list is walked until the
    // answer holds `count` entries.
    static std::vector<int> GetTowerUpgradeUnlockedList(int pID, int count) {
        std::vector<int> out;
        for (const PerkUpgradeUnlock& u : folds.upgrades) {
            if (!u.all && !Contains(u.ids, pID)) {
                continue;
            }
            for (int v : u.upgrades) {
                if (!Contains(out, v)) {
                    out.push_back(v);
                }
                if (int(out.size()) == count) {
                    break;
                }
            }
        }
        return out;
    }

    // Perk prices: no perk of the game changes them, so they are the start value and ones.
    static float GetPerkCostMul(int, float value) { return value; }
    static const std::vector<float>& GetPerkCost(int, const std::vector<float>* = nullptr) {
        return defaultRsclistMul;
    }

    static float GetGlobalRscGainMod(size_t i) { return float(rscGainMod + At(rscGainModList, i, 0)); }
    static float GetGlobalRscGainMul(size_t i) { return rscGainMul * At(rscGainMulList, i, 1.f); }

    // Resource gains adjusted in place by the gain perks, generic and per source; the same list comes
    // back. Without a manager the list is unchanged.
    static std::vector<float>& ApplyRscGain(std::vector<float>& list) {
        if (!instance) {
            return list;
        }
        for (size_t i = 0; i < list.size(); ++i) {
            list[i] += GetGlobalRscGainMod(i);
        }
        for (size_t i = 0; i < list.size(); ++i) {
            list[i] *= GetGlobalRscGainMul(i);
        }
        return list;
    }
    static std::vector<float>& ApplyRscGainCreepKilled(std::vector<float>& list) {
        return ApplySourceGain(list, rscGainModCreepKilled, rscGainModCreepKilledList, rscGainMulCreepKilled,
                               rscGainMulCreepKilledList);
    }
    static std::vector<float>& ApplyRscGainWaveCleared(std::vector<float>& list) {
        return ApplySourceGain(list, rscGainModWaveCleared, rscGainModWaveClearedList, rscGainMulWaveCleared,
                               rscGainMulWaveClearedList);
    }
    static std::vector<float>& ApplyRscGainRscTower(std::vector<float>& list) {
        return ApplySourceGain(list, rscGainModRscTower, rscGainModRscTowerList, rscGainMulRscTower,
                               rscGainMulRscTowerList);
    }

    // Lives and ability resource for a cleared wave; `gain` unchanged without a manager.
    static int GetLifeGainOnWaveCleared(int gain) {
        if (!instance) {
            return gain;
        }
        return int(engine::RoundHalfEven(float(gain) * lifeGainOnWaveClearedMul)) + lifeGainOnWaveClearedMod;
    }
    static int GetAbRscGainOnWaveCleared(int gain) {
        if (!instance) {
            return gain;
        }
        return int(engine::RoundHalfEven(float(gain) * abRscGainOnWaveClearedMul)) + abRscGainOnWaveClearedMod;
    }

private:
    static const PerkUnitFold& UnitFold(int id) {
        const size_t k = size_t(int64_t(id) - folds.unitBase);
        if (k < folds.unitSlot.size()) {
            const int slot = folds.unitSlot[k];
            return slot >= 0 ? folds.unit[size_t(slot)] : folds.unitRest;
        }
        if (folds.unitSlot.empty()) {
            // Ids spread too wide for a table.
            for (const PerkUnitFold& f : folds.unit) {
                if (f.id == id) {
                    return f;
                }
            }
        }
        return folds.unitRest;
    }
    static const PerkEffectFold& EffectFold(int id) {
        for (const PerkEffectFold& f : folds.effect) {
            if (f.id == id) {
                return f;
            }
        }
        return folds.effectRest;
    }
    static bool Contains(const std::vector<int>& l, int v) {
        for (int x : l) {
            if (x == v) {
                return true;
            }
        }
        return false;
    }
    template <class T> static T At(const std::vector<T>& l, size_t i, T fallback) {
        return i < l.size() ? l[i] : fallback;
    }
    static std::vector<float>& ApplySourceGain(std::vector<float>& list, int mod, const std::vector<int>& modList,
                                               float mul, const std::vector<float>& mulList) {
        if (!instance) {
            return list;
        }
        for (size_t i = 0; i < list.size(); ++i) {
            list[i] += GetGlobalRscGainMod(i) + float(mod + At(modList, i, 0));
        }
        for (size_t i = 0; i < list.size(); ++i) {
            list[i] *= mul * At(mulList, i, 1.f) * GetGlobalRscGainMul(i);
        }
        return list;
    }
    static void AddModList(std::vector<int>& into, const std::vector<float>& l) {
        if (!l.empty() && l.size() == into.size()) {
            for (size_t i = 0; i < l.size(); ++i) {
                into[i] += int(std::trunc(l[i]));
            }
        }
    }
    static void AddMulList(std::vector<float>& into, const std::vector<float>& l) {
        if (!l.empty() && l.size() == into.size()) {
            for (size_t i = 0; i < l.size(); ++i) {
                into[i] *= l[i];
            }
        }
    }
    // A purchase without its checks: pays when `useRsc`, applies, records the id.
    bool Buy(int idx, bool useRsc);
};

} // namespace ZORV
