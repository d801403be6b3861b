#include "progression/perk_manager.h"

namespace ZORV {

namespace {
// The perk records (and so their callbacks) arrive with the perk catalogue; until then no purchased id
// resolves, and a fold skips ids whose perk is not found.
bool PerkFound(int) {
    return false;
}
} // namespace

void PerkManager::ResetSceneLists() {
    uPIDList.clear();
    aPIDList.clear();
    ePIDList.clear();
    tuPIDList.clear();
}

void PerkManager::SetResourceCount(int resourceCount) {
    int n = resourceCount < 0 ? 0 : resourceCount;
    defaultRsclistMod.assign(size_t(n), 0.f);
    defaultRsclistMul.assign(size_t(n), 1.f);
}

// Every purchased id is skipped while it resolves to no perk, which leaves the start value.
// Purchased ids resolve to no perk record yet (the records and their callbacks come with the perk
// catalogue), and a fold skips an id whose perk is not found, which leaves the start value.
float PerkManager::FoldModPerks(const std::vector<int>&, int, float value) {
    return value;
}
float PerkManager::FoldMulPerks(const std::vector<int>&, int, float value) {
    return value;
}

const std::vector<float>& PerkManager::GetModUnitCost(int, const std::vector<float>*) {
    return defaultRsclistMod;
}
const std::vector<float>& PerkManager::GetMulUnitCost(int, const std::vector<float>*) {
    return defaultRsclistMul;
}
const std::vector<float>& PerkManager::GetModUnitRscGain(int, const std::vector<float>*) {
    return defaultRsclistMod;
}
const std::vector<float>& PerkManager::GetMulUnitRscGain(int, const std::vector<float>*) {
    return defaultRsclistMul;
}

std::optional<std::vector<int>> PerkManager::GetUnitOverrideOnHitEff(int,
                                                                     std::optional<std::vector<int>> list) {
    return list;
}

std::optional<std::vector<int>> PerkManager::GetUnitAppendOnHitEff(int,
                                                                   std::optional<std::vector<int>> list) {
    return list;
}

bool PerkManager::HasEffectPerksFor(int) {
    for (int pid : ePIDList) {
        if (PerkFound(pid)) {
            return true;
        }
    }
    return false;
}

std::vector<int> PerkManager::GetTowerUpgradeUnlockedList(int, int) {
    return {};
}

// No gain perk can be bought before the perk catalogue arrives, so every gain stays as it is.
std::vector<float>& PerkManager::ApplyRscGain(std::vector<float>& list) {
    return list;
}
std::vector<float>& PerkManager::ApplyRscGainCreepKilled(std::vector<float>& list) {
    return list;
}
std::vector<float>& PerkManager::ApplyRscGainWaveCleared(std::vector<float>& list) {
    return list;
}
std::vector<float>& PerkManager::ApplyRscGainRscTower(std::vector<float>& list) {
    return list;
}

} // namespace ZORV
