/*
 * Builds a wave in stages. Generate() sizes the reward lists through Init(), sorts the usable
 * items into blue and orange index lists, and shuffles the positions. FillPart() then fills each
 * column from one snapshot of the active towers and from the start paths, top level for blue and
 * the rest for orange. UpdateUnitList() supplies the items, and with an empty list Generate()
 * returns a wave that holds only its index. The unit count is static, so all generators share it.
 */
#include "waves/spawn_generator.h"

#include <algorithm>

#include "core/game_control.h"
#include "core/unit_db.h"
#include "economy/economy_hooks.h"
#include "economy/tower_manager.h"
#include "map/path.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "units/battle_hooks.h"
#include "units/unit_creep.h"
#include "units/unit_tower.h"
#include "waves/wave_hooks.h"

namespace ZORV {

namespace {

bool Contains(const std::string& s, const char* part) {
    return s.find(part) != std::string::npos;
}

} // namespace

bool SpawnGenerator::is_unit_id_available(int unit_id) {
    return TowerManager::is_unit_id_available(unit_id);
}

// Walks from space to space, counting words from 0. In "Enemy Tank" index 1 gives "Tank", while
// index 2 returns false and leaves `out` untouched. Two spaces in a row enclose an empty word,
// which counts too.
bool SpawnGenerator::WordAt(const std::string& name, size_t idx, std::string& out) {
    size_t start = 0;
    for (size_t w = 0;; ++w) {
        const size_t end = name.find(' ', start);
        if (w == idx) {
            out = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
            return true;
        }
        if (end == std::string::npos) {
            return false;
        }
        start = end + 1;
    }
}

void SpawnGenerator::Init() {
    if (init) {
        return;
    }
    init = true;
    const int n = std::max(0, BattleHooks::ResourceCount());
    // Missing entries are added here and not by the resize, so that they are constructed with
    // `true`; the resize below then only cuts a surplus.
    while (int(attRscGainOnCleared.size()) < n) {
        attRscGainOnCleared.emplace_back(true);
    }
    attRscGainOnCleared.resize(size_t(n));
    for (GenItem& g : genItemList) {
        g.VerifyRsc(n);
    }
}

// Inputs: the item's unit and colour, the sub-wave position j, the start paths of the column's map and
// the active towers. Writes the column's prototype, delay, path and hit points and the values both columns
// share (the second column filled wins them). Each side counts only its own buildings.
void SpawnGenerator::FillPart(SubWave& sw, bool bluePart, const GenItem& g, int j,
                              const std::vector<Path*>& paths, int waveIdx, bool enemyMode,
                              const std::vector<UnitTower*>& towers) const {
    const UnitCreep* unit = g.prefab.get();
    if (!unit || paths.empty()) {
        return;
    }
    const bool orange = unit->is_orange();
    const char* teleport = orange ? "Enemy Teleport Power Plant" : "Teleport Power Plant";
    const char* guidance = orange ? "Enemy Guidance System" : "Guidance System";
    // Orange names are matched by their second word and blue ones by their first, for units and
    // factories alike. "Enemy Tank" therefore pairs with factories whose second word is "Tank".
    const size_t word = orange ? 1 : 0;
    std::string unitWord;
    const bool unitHasWord = WordAt(unit->unitName, word, unitWord);

    float hp = 0;
    int tp = 0, gs = 0;
    for (const UnitTower* t : towers) {
        // This side check must come before the name tests: "Enemy Teleport Power Plant" also
        // contains "Teleport Power Plant", so an enemy plant would otherwise count for blue.
        if (!t || t->is_enemy() != orange) {
            continue;
        }
        if (t->is_factory()) {
            std::string w;
            if (unitHasWord && WordAt(t->unitName, word, w) && w == unitWord) {
                hp += t->GetFullHP();
            }
        } else if (Contains(t->unitName, teleport)) {
            // Levels count from 0, so a plant at level 0 contributes 1 and one at level 2
            // contributes 3.
            tp += t->level + 1;
        } else if (Contains(t->unitName, guidance)) {
            gs += t->level + 1;
        }
    }

    const float base = orange ? kOrangeDelayBase : kBlueDelayBase;
    // Orange with a plant sum of 1 gets (10 - 2) * 2 = 16 at position 2. Position 0 gives 0, and
    // blue with a sum of 8 goes negative; any result below 2 becomes a delay of 1.
    const float d = (base - 2 * float(tp)) * float(j);
    const float delay = d < 2 ? 1 : d;
    Path* path = nullptr;
    const int n = int(paths.size());
    // No guidance picks a random path, an odd sum the second path (or the only one), an even sum
    // the first. Systems at levels 0 and 1 add up to 1 + 2 = 3, hence the second path.
    if (gs == 0) {
        path = paths[size_t(engine::Rand().Range(0, n))];
    } else if (gs % 2 == 1) {
        path = paths[size_t(std::min(1, n - 1))];
    } else {
        path = paths[0];
    }
    const float partHP = hp < 0.1f ? kHPWithoutFactory : hp;

    if (bluePart) {
        sw.blue_prefab = engine::Ref<UnitCreep>(unit);
        sw.blue_delay = delay;
        sw.blue_path = engine::Ref<Path>(path);
        sw.blue_HP = partHP;
        if (!enemyMode) {
            sw.spacing = 0.1f;
        }
    } else {
        sw.orange_prefab = engine::Ref<UnitCreep>(unit);
        sw.orange_delay = delay;
        sw.orange_path = engine::Ref<Path>(path);
        sw.orange_HP = partHP;
    }
    sw.spawnCount = wave_unit_count;
    sw.SH = g.GetSH(waveIdx);
    sw.speed = g.GetSpeed(waveIdx);
    sw.overrideRscGain = g.enableRscOverride;
    if (sw.overrideRscGain) {
        sw.rscGain = g.GetRscGain(waveIdx);
    }
}

// Inputs: the item list, the active towers, the start paths, the level number and the enemy side. Sets
// wave_unit_count. Output: wave `waveIdx` with one sub-wave per filled position.
Wave SpawnGenerator::Generate(int waveIdx) {
    Init();
    Wave wave;
    wave.waveIdx = waveIdx;
    if (genItemList.empty()) {
        engine::LogWarning("Error generating wave-", waveIdx, ", there's no unit information");
        return wave;
    }
    const bool enemyMode = WaveHooks::EnemyMode();
    std::vector<UnitTower*> towers;
    EconomyHooks::ActiveTowers(towers);

    std::vector<int> blue, orange;
    for (size_t i = 0; i < genItemList.size(); ++i) {
        const GenItem& g = genItemList[i];
        const UnitCreep* unit = g.prefab.get();
        if (!unit) {
            continue;
        }
        const bool isOrange = unit->is_orange();
        // Matters only with an enemy side, where both colours need an available unit. Without one,
        // both lists are replaced further down.
        if ((!isOrange || enemyMode) && !is_unit_id_available(g.unitPrefabID)) {
            continue;
        }
        if (GameControl::current_lvl <= 3 && Contains(unit->unitName, "Enemy Tank")) {
            continue;
        }
        (isOrange ? orange : blue).push_back(int(i));
    }

    // Without an enemy side, half of this count, rounded down, selects the cycle entry: 4 units
    // give entry 1, 10 give entry 4, and from 12 on the entry is random.
    const int a = attTotalUnitCount.GetValueInt(waveIdx);
    if (!enemyMode) {
        // A count below 2 has no place in the cycle; it takes the first entry.
        int k = a / 2 <= 5 ? std::max(0, a / 2 - 1) : engine::Rand().Range(0, 5);
        // The early levels keep the Enemy Tank out of the cycle as well: it moves on to the next entry.
        auto barred = [this](int idx) {
            // The cycle may name an item the list does not have. Such an entry is not barred here;
            // itemAt() later returns null for it and the column stays unfilled.
            const UnitCreep* u =
                idx >= 0 && size_t(idx) < genItemList.size() ? genItemList[size_t(idx)].prefab.get() : nullptr;
            return u && GameControl::current_lvl <= 3 && Contains(u->unitName, "Enemy Tank");
        };
        int tried = 0;
        // The counter ends the search after one full round. If every entry is barred, both lists
        // stay empty and the wave has rewards but no sub-waves.
        for (; tried < kCycleLength && barred(sub_waves_ids[k]); ++tried) {
            k = (k + 1) % kCycleLength;
        }
        // Without an enemy side nobody builds on or defends the enemy's map, so only the column on the
        // player's own map walks.
        blue.clear();
        orange.clear();
        if (tried < kCycleLength) {
            orange.push_back(sub_waves_ids[k]);
        }
    }
    // Must be set before FillPart() runs, which copies it into each sub-wave's spawnCount.
    wave_unit_count = a;
    int count = int(std::max(blue.size(), orange.size()));

    wave.lifeGainOnCleared = attLifeGainOnCleared.GetValueInt(waveIdx);
    for (const GenAttribute& r : attRscGainOnCleared) {
        wave.rscGainOnCleared.push_back(float(r.GetValueInt(waveIdx)));
    }
    wave.perkRscGainOnCleared = attPerkRscGainOnCleared.GetValueInt(waveIdx);
    wave.abilityRscGainOnCleared = attAbilityRscGainOnCleared.GetValueInt(waveIdx);

    wave.subWaveList.clear();
    const std::vector<Path*> paths = WaveHooks::StartPaths();
    if (limitSubWaveCountToPath) {
        // The cut comes before the shuffle, so it is the first items of each list that stay in
        // play. With 4 candidates and 2 start paths, items 0 and 1 remain and the shuffle only
        // changes their order.
        count = std::min(count, int(paths.size()));
    }
    std::vector<int> order(size_t(std::max(0, count)));
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = int(i);
    }
    // Separates the unit from its start time: `item` selects the unit, while the position j sets
    // the delay.
    WaveHooks::Shuffle(order);

    std::vector<Path*> top, bottom;
    for (Path* p : paths) {
        if (p) {
            (p->is_top_level() ? top : bottom).push_back(p);
        }
    }
    auto itemAt = [this](const std::vector<int>& list, int item) -> const GenItem* {
        const int idx = list[size_t(item)];
        return idx >= 0 && size_t(idx) < genItemList.size() ? &genItemList[size_t(idx)] : nullptr;
    };
    for (size_t j = 0; j < order.size(); ++j) {
        const int item = order[j];
        SubWave sw;
        // With similarSubWave only item 0 is filled, at whatever position the shuffle gave it.
        if (item == 0 || !similarSubWave) {
            if (size_t(item) < blue.size()) {
                if (const GenItem* g = itemAt(blue, item)) {
                    FillPart(sw, true, *g, int(j), top, waveIdx, enemyMode, towers);
                }
            }
            if (size_t(item) < orange.size()) {
                if (const GenItem* g = itemAt(orange, item)) {
                    FillPart(sw, false, *g, int(j), bottom, waveIdx, enemyMode, towers);
                }
            }
        }
        // Added even when neither column was filled, so the list length equals the count worked
        // out above.
        wave.subWaveList.push_back(std::move(sw));
    }
    return wave;
}

void SpawnGenerator::UpdateUnitList() {
    std::vector<GenItem> list;
    if (auto* creeps = Creep_DB::GetList()) {
        for (const auto& ref : *creeps) {
            const auto* creep = dynamic_cast<const UnitCreep*>(ref.get());
            if (!creep) {
                continue;
            }
            // Matched by prefabID, so settings of known creeps survive. The new list follows the
            // catalogue's order, and the indices in sub_waves_ids refer to that order.
            auto same = std::find_if(genItemList.begin(), genItemList.end(),
                                     [&](const GenItem& g) { return g.unitPrefabID == creep->prefabID; });
            if (same != genItemList.end()) {
                // Copied, not moved, because the old list is still searched for the remaining
                // creeps.
                list.push_back(*same);
            } else {
                GenItem g(creep);
                g.SetAllOverride(true);
                list.push_back(std::move(g));
            }
        }
    }
    // Items whose creep is no longer in the catalogue drop out here; with no catalogue at all the
    // list becomes empty.
    genItemList = std::move(list);
}

} // namespace ZORV
