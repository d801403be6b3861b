#pragma once
// The wave generator: makes wave n from the buildings both sides own at that moment. A side's units get
// the summed full hit points of its factories of their type, its teleport power plants shorten the start
// delays and its guidance systems choose the path. Scenes without an enemy side follow a fixed cycle of
// unit types by wave size instead.
#include <string>
#include <vector>

#include "waves/wave.h"

namespace ZORV {

class Path;
class UnitTower;

class SpawnGenerator {
public:
    GenAttribute attSubWaveCount;   // not read by the generation
    GenAttribute attTotalUnitCount; // units per column, by wave
    GenAttribute attLifeGainOnCleared;
    std::vector<GenAttribute> attRscGainOnCleared; // one per resource type
    GenAttribute attPerkRscGainOnCleared;
    GenAttribute attAbilityRscGainOnCleared;
    float waveIntervalMin = 5, waveIntervalMax = 10; // not read by the generation
    bool useAllPath = false;                         // not read by the generation
    bool limitSubWaveCountToPath = true;             // at most one sub-wave per start path
    bool similarSubWave = false;                     // only the first sub-wave is filled
    std::vector<GenItem> genItemList;
    bool init = false;
    // Generator items of the waves of a scene without an enemy side, by wave size.
    static constexpr int kCycleLength = 5;
    int sub_waves_ids[kCycleLength] = {0, 4, 3, 1, 2};

    // The unit count of the last generated wave.
    static inline int wave_unit_count = 2;

    // The base delays of a column's sub-waves, before the teleport plants shorten them.
    static constexpr float kBlueDelayBase = 15;
    static constexpr float kOrangeDelayBase = 10;
    // Hit points of a column's units when its side owns no factory of their type.
    static constexpr float kHPWithoutFactory = 10;

    Wave Generate(int waveIdx);
    // Once per run: the reward lists sized to the resource types.
    void Init();
    // Rebuilds genItemList from the creep catalogue, keeping the items of creeps already listed.
    void UpdateUnitList();
    void VisitFields(engine::FieldVisitor& v);

    // Unit 0 and 6 are always available; the others while a factory of their pair is among the active
    // towers. The tower manager owns the pairing; this is the generator's name for it.
    static bool is_unit_id_available(int unit_id);
    // Words of `name` split at single spaces; `idx` past the end gives false.
    static bool WordAt(const std::string& name, size_t idx, std::string& out);

private:
    void FillPart(SubWave& sw, bool bluePart, const GenItem& g, int j, const std::vector<Path*>& paths,
                  int waveIdx, bool enemyMode, const std::vector<UnitTower*>& towers) const;
};

} // namespace ZORV
