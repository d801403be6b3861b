#pragma once
// The wave records: a value that grows with the wave index, one unit type the generator may use, a
// sub-wave with its blue and orange columns, and a whole wave with its clearing rewards.
#include <vector>

#include "platform/engine/handle.h"

namespace engine {
class FieldVisitor;
}

namespace ZORV {

class Path;
class UnitCreep;

// A value that grows with the wave index, with an optional random deviation and limits.
struct GenAttribute {
    float startValue = 1;
    float incrementRate = 1;
    float deviation = 0; // share of the value, drawn uniformly in [-deviation, deviation]
    float limitMin = -1; // negative: no lower limit
    float limitMax = -1; // negative: no upper limit

    GenAttribute() = default;
    explicit GenAttribute(bool disabled) {
        if (disabled) {
            Disable();
        }
    }
    void Disable() { startValue = incrementRate = deviation = 0; }
    float GetValue(int waveIdx) const;
    // GetValue rounded to the nearest integer, halves to even.
    int GetValueInt(int waveIdx) const;
    void VisitFields(engine::FieldVisitor& v);
};

// One unit type of the generator and the values it overrides on its units.
struct GenItem {
    int unitPrefabID = -1;
    engine::Ref<UnitCreep> prefab;
    bool enabled = true;
    int minWave = 0;
    int maxWave = -1;
    GenAttribute attOdds, attInterval; // kept for the level author, not read by the generation
    bool enableHPOverride = true;
    bool enableSHOverride = true;
    bool enableSpeedOverride = true;
    bool enableRscOverride = true;
    GenAttribute attHP, attSH, attSpeed;
    std::vector<GenAttribute> attRscGain; // kill reward per resource type

    GenItem() = default;
    explicit GenItem(const UnitCreep* creep);

    // The attribute's value when that override is on, else -1 (keep the unit's own).
    float GetHP(int waveIdx) const;
    float GetSH(int waveIdx) const;
    float GetSpeed(int waveIdx) const;
    // max(0, rounded value) of every reward attribute.
    std::vector<int> GetRscGain(int waveIdx) const;
    // Pads with disabled attributes or trims from the end to `count` entries.
    void VerifyRsc(int count);
    void SetAllOverride(bool flag);
    void VisitFields(engine::FieldVisitor& v);
};

// One blue column (the player's units, on the enemy's map) and one orange column (the enemy's units, on
// the player's map), started together.
struct SubWave {
    engine::Ref<UnitCreep> blue_prefab, orange_prefab; // none: that column spawns nothing
    engine::Ref<UnitCreep> current_prefab;
    float blue_delay = 0;   // seconds from the wave start to the column's first unit
    float orange_delay = 0; // seconds from the wave start to the column's first unit
    float delay = 0;        // enters the spawn duration only
    int spawnCount = 1;     // units per column
    float spacing = 2.5f;   // seconds between two units of a column, times the colour's factor
    engine::Ref<Path> path; // not used
    engine::Ref<Path> orange_path, blue_path;
    float HP = -1; // not used
    float blue_HP = -1, orange_HP = -1;
    float SH = -1, speed = -1; // both columns; -1 keeps the unit's own
    bool overrideRscGain = false;
    std::vector<int> rscGain;

    static inline float blue_spacing_kf = 1;
    static inline float orange_spacing_kf = 1;

    float GetSpawnDuration() const;
    void VisitFields(engine::FieldVisitor& v);
};

struct Wave {
    int waveIdx = -1;
    std::vector<SubWave> subWaveList{SubWave{}};
    float timeToNextWave = 5;
    int activeUnitCount = 0;
    bool spawned = false;
    bool cleared = false;
    bool clean = true; // no unit of the wave reached a base
    std::vector<float> rscGainOnCleared;
    int perkRscGainOnCleared = 0;
    int abilityRscGainOnCleared = 0;
    int lifeGainOnCleared = 0;

    float GetSpawnDuration() const;
    bool CheckClear() const { return spawned && activeUnitCount < 1; }
    bool IsCleared() const { return cleared; }
    // Marks the wave paid: lives to the player, the money reward to both sides, the perks told.
    void Cleared();
    void VisitFields(engine::FieldVisitor& v);
};

} // namespace ZORV
