/*
 * Computes what a wave's units and rewards are worth and pays a cleared wave. GenAttribute turns a
 * wave index into a number, and GenItem builds unit overrides and kill rewards on it.
 * Wave::Cleared passes the stored rewards to the game control, the money logic and the perk hooks.
 * Some WaveHooks have a built-in fallback that applies while nothing is plugged in.
 */
#include "waves/wave.h"

#include <algorithm>

#include "core/game_control.h"
#include "economy/enemy_panel.h"
#include "economy/rsc_manager.h"
#include "map/path.h"
#include "platform/engine/engine.h"
#include "platform/engine/random.h"
#include "units/unit_creep.h"
#include "waves/wave_hooks.h"

namespace ZORV {

// Start 10, rate 2 and wave index 3 give 16; a deviation of 0.25 spreads that over 12 to 20. The
// limits come last, so an upper limit of 18 also caps the random part.
float GenAttribute::GetValue(int waveIdx) const {
    float v = incrementRate * float(waveIdx) + startValue;
    if (deviation != 0) {
        v *= 1 + engine::Rand().Range(-deviation, deviation);
    }
    if (limitMin >= 0 && limitMax >= 0) {
        // std::clamp needs ordered bounds, so a maximum below the minimum is raised to it: limits
        // 10 and 5 always give 10.
        return std::clamp(v, limitMin, std::max(limitMin, limitMax));
    }
    if (limitMin >= 0) {
        return std::max(limitMin, v);
    }
    if (limitMax >= 0) {
        return std::min(limitMax, v);
    }
    return v;
}

int GenAttribute::GetValueInt(int waveIdx) const {
    return engine::RoundToInt(GetValue(waveIdx));
}

GenItem::GenItem(const UnitCreep* creep) {
    if (creep) {
        unitPrefabID = creep->prefabID;
        prefab = engine::Ref<UnitCreep>(creep);
    }
}

float GenItem::GetHP(int waveIdx) const {
    return enableHPOverride ? attHP.GetValue(waveIdx) : -1;
}

float GenItem::GetSH(int waveIdx) const {
    return enableSHOverride ? attSH.GetValue(waveIdx) : -1;
}

float GenItem::GetSpeed(int waveIdx) const {
    return enableSpeedOverride ? attSpeed.GetValue(waveIdx) : -1;
}

std::vector<int> GenItem::GetRscGain(int waveIdx) const {
    std::vector<int> out;
    out.reserve(attRscGain.size());
    for (const GenAttribute& a : attRscGain) {
        out.push_back(std::max(0, a.GetValueInt(waveIdx)));
    }
    return out;
}

void GenItem::VerifyRsc(int count) {
    count = std::max(0, count);
    while (int(attRscGain.size()) < count) {
        // Padding uses disabled attributes, which yield 0. Letting resize grow the list would add
        // default ones that start at 1 and rise with each wave.
        attRscGain.emplace_back(true);
    }
    attRscGain.resize(size_t(count));
}

void GenItem::SetAllOverride(bool flag) {
    enableHPOverride = enableSHOverride = enableSpeedOverride = enableRscOverride = flag;
}

float SubWave::GetSpawnDuration() const {
    // The slower colour decides: delay 1, spacing 2, three units and factors of 1 give 1 + 2 * 2 *
    // 3 = 13.
    return delay + 2 * spacing * float(spawnCount) * std::max(blue_spacing_kf, orange_spacing_kf);
}

float Wave::GetSpawnDuration() const {
    float d = 0;
    for (const SubWave& s : subWaveList) {
        d += s.GetSpawnDuration();
    }
    return d;
}

// Does not test the flag itself; the spawn manager checks it first, which keeps the payment to
// once per wave.
void Wave::Cleared() {
    cleared = true;
    GameControl::GainLife(WaveHooks::LifeGainOnWaveCleared(lifeGainOnCleared));
    // The money logic lets the perks adjust a copy, so the stored reward stays as generated for both sides.
    RscManager::GainRsc(rscGainOnCleared, _GainType::WaveCleared, true);
    RscManager::GainRsc(rscGainOnCleared, _GainType::WaveCleared, false);
    WaveHooks::PerkRscGain(perkRscGainOnCleared);
    WaveHooks::PerkWaveCleared(waveIdx + 1);
}

std::vector<Path*> WaveHooks::StartPaths() {
    return startPaths ? startPaths() : Path::GetAllStartingPath();
}

bool WaveHooks::EnemyMode() {
    return enemyMode ? enemyMode() : enemy_panel::is_enemy_mode_avaiable();
}

void WaveHooks::Shuffle(std::vector<int>& list) {
    if (shuffle) {
        shuffle(list);
        return;
    }
    // An empty list starts at -1, so it is left untouched, as is a single entry.
    for (int i = int(list.size()) - 1; i > 0; --i) {
        std::swap(list[size_t(i)], list[size_t(engine::Rand().Range(0, i + 1))]);
    }
}

// Afterwards start paths, enemy mode and shuffling use their built-in fallbacks again.
void WaveHooks::Clear() {
    startPaths = {};
    enemyMode = {};
    lifeGainOnWaveCleared = {};
    perkWaveCleared = {};
    perkRscGain = {};
    shuffle = {};
    routeOf = {};
    isInTowersMode = {};
    tutorialMoment = {};
    showModeButton = {};
}

} // namespace ZORV
