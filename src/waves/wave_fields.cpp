// Scene-file fields of the wave records and the generator settings.
#include "map/path.h"
#include "platform/engine/fields.h"
#include "units/unit_creep.h"
#include "waves/spawn_generator.h"
#include "waves/wave.h"

namespace ZORV {

// Hands the members of the wave records and the generator settings, each with a quoted name, to an
// engine field visitor. Each type lists its own members, and what happens to a value is up to the
// visitor passed in. The calls run without conditions, so no setting hides another. The quoted
// name is separate from the member: renaming a member leaves the name the visitor gets unchanged.
void GenAttribute::VisitFields(engine::FieldVisitor& v) {
    v.Field("startValue", startValue);
    v.Field("incrementRate", incrementRate);
    v.Field("deviation", deviation);
    v.Field("limitMin", limitMin);
    v.Field("limitMax", limitMax);
}

void GenItem::VisitFields(engine::FieldVisitor& v) {
    v.Field("unitPrefabID", unitPrefabID);
    v.Field("prefab", prefab);
    v.Field("enabled", enabled);
    v.Field("minWave", minWave);
    v.Field("maxWave", maxWave);
    v.Field("attOdds", attOdds);
    v.Field("attInterval", attInterval);
    // The override flags do not gate their attributes here: attHP is visited even while
    // enableHPOverride is false, so its numbers still reach the visitor.
    v.Field("enableHPOverride", enableHPOverride);
    v.Field("enableSHOverride", enableSHOverride);
    v.Field("enableSpeedOverride", enableSpeedOverride);
    v.Field("enableRscOverride", enableRscOverride);
    v.Field("attHP", attHP);
    v.Field("attSH", attSH);
    v.Field("attSpeed", attSpeed);
    v.Field("attRscGain", attRscGain);
}

void SubWave::VisitFields(engine::FieldVisitor& v) {
    v.Field("blue_prefab", blue_prefab);
    v.Field("orange_prefab", orange_prefab);
    v.Field("blue_delay", blue_delay);
    v.Field("orange_delay", orange_delay);
    v.Field("delay", delay);
    v.Field("spawnCount", spawnCount);
    v.Field("spacing", spacing);
    // Orange comes before blue for the paths but after it for prefab, delay and HP, so match a
    // value to its side by name and not by position.
    v.Field("orange_path", orange_path);
    v.Field("blue_path", blue_path);
    v.Field("blue_HP", blue_HP);
    v.Field("orange_HP", orange_HP);
    v.Field("SH", SH);
    v.Field("speed", speed);
    v.Field("overrideRscGain", overrideRscGain);
    v.Field("rscGain", rscGain);
}

void Wave::VisitFields(engine::FieldVisitor& v) {
    // The sub-waves go over as one field under one name; walking the elements is left to the
    // visitor.
    v.Field("subWaveList", subWaveList);
    v.Field("timeToNextWave", timeToNextWave);
    v.Field("rscGainOnCleared", rscGainOnCleared);
    v.Field("perkRscGainOnCleared", perkRscGainOnCleared);
    v.Field("abilityRscGainOnCleared", abilityRscGainOnCleared);
    v.Field("lifeGainOnCleared", lifeGainOnCleared);
}

void SpawnGenerator::VisitFields(engine::FieldVisitor& v) {
    v.Field("attSubWaveCount", attSubWaveCount);
    v.Field("attTotalUnitCount", attTotalUnitCount);
    v.Field("attLifeGainOnCleared", attLifeGainOnCleared);
    v.Field("attRscGainOnCleared", attRscGainOnCleared);
    v.Field("attPerkRscGainOnCleared", attPerkRscGainOnCleared);
    v.Field("attAbilityRscGainOnCleared", attAbilityRscGainOnCleared);
    v.Field("waveIntervalMin", waveIntervalMin);
    v.Field("waveIntervalMax", waveIntervalMax);
    v.Field("useAllPath", useAllPath);
    v.Field("limitSubWaveCountToPath", limitSubWaveCountToPath);
    v.Field("similarSubWave", similarSubWave);
    v.Field("genItemList", genItemList);
}

} // namespace ZORV
