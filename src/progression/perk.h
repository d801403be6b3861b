#pragma once
// One research item of the scene's perk list: what it costs, what must come first, and what buying it
// does. The scene's manager holds clones of the catalogue entries; a clone's status only moves forward.
#include <memory>
#include <string>
#include <vector>

#include "core/enums.h"
#include "core/records.h"
#include "units/effect.h"

namespace ZORV {

enum class _PerkType {
    NewTower = 0,
    NewAbility = 1,
    ModifyTower = 2,
    ModifyAbility = 3,
    ModifyEffect = 4,
    ModifyPerkCost = 5,
    GainLife = 6,
    LifeCap = 7,
    LifeRegen = 8,
    LifeGainWaveCleared = 9,
    GainRsc = 10,
    RscRegen = 11,
    RscGain = 12,
    RscGainCreepDestroyed = 13,
    RscGainWaveCleared = 14,
    RscGainResourceTower = 15,
    AbilityRscCap = 16,
    AbilityRscRegen = 17,
    AbilityRscGainWaveCleared = 18,
    UnlockTowerUpgrade = 19,
};
inline constexpr int kPerkTypeCount = 20;

class Perk : public db::TDItem {
public:
    enum class _Status { Ready = 0, Purchased = 1, PrereqNoMet = 2, InsufficientPP = 3, InsufficientWave = 4, InsufficientLvl = 5 };

    _PerkType type = _PerkType::NewTower;
    int groupID = 0;
    bool hideInInspector = false;
    int autoUnlockOnLevel = -1;
    int autoUnlockOnWave = -1;
    int cost = 0;
    std::vector<float> costRsc;
    int minLevel = 0;
    int minWave = 0;
    int minPerkCount = 0;
    std::vector<int> prereq;
    bool repeatable = false;
    _EffType effType = _EffType::Multiplier;
    int newTowerPID = -1;
    int newAbilityPID = -1;
    int replaceTowerPID = -1;
    int replaceAbilityPID = -1;
    bool applyToAll = false;
    std::vector<int> towerPIDList;
    std::vector<int> abilityPIDList;
    std::vector<int> perkPIDList;
    std::vector<int> effectPIDList;
    Effect effect;
    float costMul = 1;
    float gain = 0;
    std::vector<float> gainList;
    bool unlockAllUpgrade = false;
    std::vector<int> towerUpgradeList;
    _Status status = _Status::Ready;
    int purchasedCount = 0;

    bool UseStats() const {
        return type == _PerkType::ModifyTower || type == _PerkType::ModifyAbility || type == _PerkType::ModifyEffect;
    }
    bool UseGainValue() const {
        const int t = int(type);
        return (t >= 6 && t <= 9) || (t >= 12 && t <= 18);
    }
    bool UseGainList() const { return int(type) >= 10 && int(type) <= 15; }
    bool IsRscGain() const { return int(type) >= 12 && int(type) <= 15; }
    bool IsForPerk() const { return type == _PerkType::ModifyPerkCost; }
    bool IsMultiplier() const { return effType == _EffType::Multiplier; }
    bool SupportModNMul() const {
        return type != _PerkType::NewTower && type != _PerkType::NewAbility && type != _PerkType::GainLife &&
               type != _PerkType::GainRsc;
    }

    _Status UpdateStatus();
    bool IsAvailable() { return UpdateStatus() == _Status::Ready; }
    bool IsPurchased() const { return status == _Status::Purchased; }
    // Why the perk cannot be bought now; empty when it can (or is bought).
    std::string GetDespUnavailable() const;
    bool HasSufficientRsc() const;
    int GetPurchaseCost() const;
    std::vector<float> GetPurchaseCostRsc() const;
    // Pays (when `useRsc`) and marks the perk bought; in a game scene its effect is applied. A refused
    // payment leaves the perk as it was and answers its unchanged status.
    _Status Purchase(bool useRsc);
    // Whether the perk acts on the item with catalogue id `prefabID`.
    bool CheckID(int prefabID) const;
    // Every configured field, with fresh status and count.
    Perk Clone() const;

    void VisitFields(engine::FieldVisitor& v) override;
    void Verify(const std::string& asset, const std::string& where) override;
    std::unique_ptr<db::TDItem> CloneItem() const override { return std::make_unique<Perk>(*this); }

    // Loads the perk catalogue's entries as perks (idempotent).
    static void RegisterRecordType();

private:
    void ApplyEffect();
};

} // namespace ZORV
