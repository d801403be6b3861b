#pragma once
// The perk modifier queries through which bought perks reach unit stats, tower prices and gains. Every
// query folds the purchased perks of its kind over the value passed in, so with nothing bought it answers
// the neutral value (the start value, a list of zeros or ones, or the list passed in) and callers can use
// it unconditionally.
#include <optional>
#include <vector>

namespace ZORV {

class PerkManager {
public:
    PerkManager() = delete;

    // Ids of purchased perks, in purchase order, by kind.
    static inline std::vector<int> uPIDList;  // unit/tower modifiers
    static inline std::vector<int> aPIDList;  // ability modifiers
    static inline std::vector<int> ePIDList;  // effect modifiers
    static inline std::vector<int> tuPIDList; // tower upgrade unlocks
    static inline std::vector<int> pPIDList;  // perk price modifiers; never emptied

    // Start values of the list queries: one 0 (modifiers) or one 1 (multipliers) per resource type; empty
    // until a manager sizes them.
    static inline std::vector<float> defaultRsclistMod;
    static inline std::vector<float> defaultRsclistMul;

    static void AddUnitPerkID(int id) { uPIDList.push_back(id); }
    static void AddAbilityPerkID(int id) { aPIDList.push_back(id); }
    static void AddEffectPerkID(int id) { ePIDList.push_back(id); }
    static void AddTowerUpgradePerkID(int id) { tuPIDList.push_back(id); }
    static void AddPerkPerkID(int id) { pPIDList.push_back(id); }
    // Called at manager creation: empties the per-scene lists.
    static void ResetSceneLists();
    // Sizes the default lists for `resourceCount` resource types.
    static void SetResourceCount(int resourceCount);

#define ZORV_PERK_UNIT_QUERY(Stat)                                                                           \
    static float GetModUnit##Stat(int id, float value) {                                                     \
        return FoldMod(uPIDList, id, value);                                                                 \
    }                                                                                                        \
    static float GetMulUnit##Stat(int id, float value) {                                                     \
        return FoldMul(uPIDList, id, value);                                                                 \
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

    // List queries: one entry per resource type; the list argument is not used. Prices and gains are read
    // every step, so the answer is a list the manager keeps, valid until the next query of its kind.
    static const std::vector<float>& GetModUnitCost(int id, const std::vector<float>* = nullptr);
    static const std::vector<float>& GetMulUnitCost(int id, const std::vector<float>* = nullptr);
    static const std::vector<float>& GetModUnitRscGain(int id, const std::vector<float>* = nullptr);
    static const std::vector<float>& GetMulUnitRscGain(int id, const std::vector<float>* = nullptr);

    // On-hit effect lists: the override of the last perk that gives one, else `list`; the append query
    // concatenates the lists of all contributing perks after `list`, or returns `list` when none does.
    static std::optional<std::vector<int>> GetUnitOverrideOnHitEff(int id,
                                                                   std::optional<std::vector<int>> list = {});
    static std::optional<std::vector<int>> GetUnitAppendOnHitEff(int id,
                                                                 std::optional<std::vector<int>> list = {});

    // Whether any purchased effect perk applies to the effect with this catalogue id; an effect is changed
    // by perks only when this holds.
    static bool HasEffectPerksFor(int effectPrefabID);

    // Tower upgrade indices that perks unlock for tower `pID`, at most `count` of them.
    static std::vector<int> GetTowerUpgradeUnlockedList(int pID, int count);

    static float GetPerkCostMul(int id, float value) {
        return FoldMul(pPIDList, id, value);
    }

    // Resource gains adjusted in place by the gain perks, generic and per source; the same list comes
    // back. With no gain perk bought the list is unchanged.
    static std::vector<float>& ApplyRscGain(std::vector<float>& list);
    static std::vector<float>& ApplyRscGainCreepKilled(std::vector<float>& list);
    static std::vector<float>& ApplyRscGainWaveCleared(std::vector<float>& list);
    static std::vector<float>& ApplyRscGainRscTower(std::vector<float>& list);

private:
    // Stat getters call these several times per unit and step: nothing bought answers at once.
    static float FoldMod(const std::vector<int>& ids, int id, float value) {
        return ids.empty() ? value : FoldModPerks(ids, id, value);
    }
    static float FoldMul(const std::vector<int>& ids, int id, float value) {
        return ids.empty() ? value : FoldMulPerks(ids, id, value);
    }
    static float FoldModPerks(const std::vector<int>& ids, int id, float value);
    static float FoldMulPerks(const std::vector<int>& ids, int id, float value);
};

} // namespace ZORV
