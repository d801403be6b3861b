/*
 * Registers the lowest and highest accepted value of numeric fields, grouped by asset or component
 * name and then by field name. The catalogue reader fetches a group by asset name before it reads
 * any field. It drops an "_Obsolete" ending first, so the damage table's group serves both
 * generations.
 */
#include "core/catalogue_ranges.h"

#include "platform/engine/field_ranges.h"

namespace ZORV {

// Must run before the first lookup of a range; ReadCatalogueText sees to that for catalogues with
// a one-time call. The effType bounds of 0 to 1 span the two values of _EffType, so a new value
// there needs a wider range in both groups that list it.
void RegisterCoreFieldRanges() {
    // Effects and perks hold modifiers and multipliers of stats, which may well be negative: only their
    // own bookkeeping has a range here; the stats keep the bound of any number.
    engine::RegisterFieldRanges("DB/EffectDB", {
                                                   {"ID", -1, 1e6},
                                                   {"prefabID", -1, 1e6},
                                                   {"duration", 0, 1e5},
                                                   {"durationRemain", 0, 1e5},
                                                   {"effType", 0, 1},
                                               });
    engine::RegisterFieldRanges("DB/PerkDB", {
                                                 {"prefabID", -1, 1e6},
                                                 {"cost", 0, 1e9},
                                                 {"costRsc", 0, 1e9},
                                                 {"costMul", 0, 1e6},
                                                 {"minLevel", 0, 1e4},
                                                 {"minWave", 0, 1e6},
                                                 {"minPerkCount", 0, 1e6},
                                                 {"autoUnlockOnLevel", -1, 1e4},
                                                 {"autoUnlockOnWave", -1, 1e6},
                                                 {"effType", 0, 1},
                                             });
    engine::RegisterFieldRanges("DB/AbilityDB", {{"prefabID", -1, 1e6}, {"cost", 0, 1e9}});
    // Negative factors pass this range on purpose of the later step: -0.5 is accepted here, then
    // DamageTableAsset::Check warns and sets it to 0.
    engine::RegisterFieldRanges("DB/DamageTableDB", {{"modifiers", -1e6, 1e6}});
    // lifeRegen may be negative, while its multiplier may not.
    engine::RegisterFieldRanges("GameControl", {
                                                   {"levelID", 0, 9999},
                                                   {"life", 0, 1e6},
                                                   {"lifeCap", 0, 1e6},
                                                   {"lifeRegen", -1e6, 1e6},
                                                   {"lifeRegenMul", 0, 1e6},
                                                   {"rscGainOnWin", 0, 1e9},
                                                   {"perkRscGainOnWin", 0, 1e9},
                                               });
}

} // namespace ZORV
