#pragma once
// Everything that stands on a build platform: defence towers, mines and blocks, unit factories and power
// plants, and the two bases. Construction, upgrade and sale run over time on the physics step; several
// kinds are recognised by substrings of `unitName`, which are part of the data.
#include <string>
#include <vector>

#include "units/unit.h"

namespace ZORV {

class UnitTower : public Unit {
    ZORV_COMPONENT(UnitTower)
public:
    _TowerType towerType = _TowerType::Turret;
    int id = -1;
    _TargetGroup targetGroup = _TargetGroup::All;
    bool isPreview = false;
    bool prebuilt = false;
    bool disableSelling = false;
    bool hideInInspector = false;
    float constructDuration = 1;
    float constructRemained = 1;
    _ConstructState constructState = _ConstructState::Build;
    int limitInScene = 0;
    bool destroyOnTrigger = true;
    engine::ObjectRef effectBuilding, effectBuilt, effectSold, effectDestroyed;
    std::string soundBuilding, soundBuilt, soundUpgrading, soundUpgraded, soundSold, soundDestroyed;
    float radius = 0.5f;
    bool flag_update = false;
    bool is_update_need = true;
    int update_counter = 0;
    int update_counter_limit = 5;
    bool is_selling = false;
    bool is_laser = false;
    bool is_slowdown = false;
    std::vector<engine::Ref<UnitTower>> supportTgtList;
    std::vector<engine::Ref<UnitTower>> supportSrcList;
    engine::ObjectRef buildPlatform;
    int nodeID = -1;
    bool unlockUpgradeViaPerk = false;
    std::vector<engine::Ref<UnitTower>> upgradeTowerList;
    float lastReadyForUpgradeCall = -1;
    std::vector<int> readyForUpgradeList;
    bool is_upgrade_in_progress = false;
    bool is_build_in_progress = false;
    bool is_selected = false;

    // A handle to a tower (the `id` field hides the component's own id()).
    static engine::Ref<UnitTower> RefOf(const UnitTower* t) {
        return engine::Ref<UnitTower>::FromId(t ? static_cast<const engine::Component*>(t)->id()
                                                : engine::Id{});
    }

    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

    // Kinds by name and type.
    bool is_enemy() const;
    bool is_base() const;
    bool is_special() const;
    bool is_factory() const { return IsResource() && !is_special(); }
    bool IsBlock() const { return towerType == _TowerType::Block; }

    _UnitType GetUnitType() const override { return _UnitType::Tower; }
    bool IsTower() const override { return true; }
    UnitTower* GetTower() override { return this; }
    bool IsPreview() const override { return isPreview; }
    bool IsTurret() const override { return towerType == _TowerType::Turret; }
    bool IsAOE() const override { return towerType == _TowerType::AOE; }
    bool IsSupport() const override { return towerType == _TowerType::Support; }
    bool IsResource() const override;
    bool IsMine() const override { return towerType == _TowerType::Mine; }
    _TargetGroup GetTargetGroup() const override { return targetGroup; }
    bool InConstruction() const override { return constructRemained > 0; }
    void Destroyed(bool spawnEffDestroyed) override;

    // Runs one frame after the tower object started.
    void Init();
    void Build(bool isUpgrade);
    void Sell();
    // Starts a level upgrade or replaces the tower by upgrade template `upgradeIdx`. Checks the index and
    // the owner's price first; false when nothing was started.
    bool Upgrade(int upgradeIdx, bool is_need_to_spend);
    // Progress of the running construction for its bar, 0..1.
    float GetConstructionStatus() const;

    std::vector<float> GetCost(int lvl = -1) const;
    // The same price written into `out`, whose storage is reused: for callers that ask every step.
    void GetCost(std::vector<float>& out, int lvl = -1) const;
    std::vector<float> GetUpgradeCost(int upgradeIdx = 0) const;
    std::vector<float> GetSellValue() const;
    float GetBuildDuration(int lvl) const;
    float GetSellDuration(int lvl) const;

    // 0: a further level; 1: type-change templates; -1: nothing left.
    int GetUpgradeType() const;
    int GetUpgradeOptionCount() const;
    UnitTower* GetUpgradeTower(int idx) const;
    bool ReadyForUpgrade(int idx);

    void SetBuildPoint(engine::GameObject* platform, int ID) {
        buildPlatform = platform;
        nodeID = ID;
    }

    // Support bookkeeping when a tower becomes active or is removed.
    static void NewTower(UnitTower* t);
    static void RemoveTower(UnitTower* t);
    void SupportBuffTower(UnitTower* t);
    void SupportUnbuffTower(UnitTower* t, bool removeFromList);

protected:
    void GetTargetCandidates(std::vector<Unit*>& out) const override;

private:
    void Construction();
    void TowerFunction();
    const Stats& StatsAt(int lvl) const;
    engine::Routine InitNextFrame();
};

} // namespace ZORV
