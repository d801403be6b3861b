/*
 * Builds tables of lowest and highest values for named number fields and registers them with the
 * engine under class names. Towers and creeps share one base table, which is built afresh for each
 * of them and then extended with their own rows, so neither sees the other's additions. Projectile
 * rows stand alone and take nothing from the base. Nothing is checked here: the code only hands
 * over the tables, and RegisterUnitFieldRanges is the single way in.
 */
#include "units/unit_ranges.h"

#include "platform/engine/field_ranges.h"

namespace ZORV {

namespace {

constexpr double kBig = 1e9;     // amounts: hit points, money, experience
constexpr double kTime = 1e5;    // seconds: a day and more
constexpr double kSpace = 1e4;   // world units: far beyond any map
constexpr double kFactor = 1e6;  // multipliers and counts

// A unit and its level records; towers and creeps add their own rows.
engine::RangeTable UnitRows() {
    // Each row is field name, lowest value, highest value. The IDs and the armor and damage types
    // start at -1 rather than 0, so -1 is a legal value for them. Chances and reductions are
    // fractions from 0 to 1: a 25 percent crit chance is 0.25, and 25 would be out of range. "hit"
    // is the exception with a top of 100.
    return {
        {"prefabID", -1, kFactor},        {"unitRadius", 0, 100},          {"aimSpeed", 0, kFactor},
        {"targetingFov", 0, 360},         {"animationAttackDelay", 0, kTime}, {"hp", 0, kBig},
        {"sh", 0, kBig},                  {"cooldown", 0, kTime},          {"level", 0, 1000},
        {"buildDuration", 0, kTime},      {"sellDuration", 0, kTime},      {"expToNextUpgrade", 0, kBig},
        {"cost", 0, kBig},                {"sellValue", 0, kBig},          {"shRegen", 0, kBig},
        {"shStagger", 0, kTime},          {"armorType", -1, 1000},         {"damageType", -1, 1000},
        {"speed", 0, kSpace},             {"dodge", 0, 1},                 {"dmgReduc", 0, 1},
        {"critReduc", 0, 1},              {"hit", 0, 100},                 {"damageMin", 0, kBig},
        {"damageMax", 0, kBig},           {"attackRange", 0, kSpace},      {"aoeRange", 0, kSpace},
        {"critChance", 0, 1},             {"critMultiplier", 0, kFactor},  {"effectOnHitChance", 0, 1},
        {"effectOnHitID", -1, kFactor},   {"effectOnHitIDList", 0, kFactor},
    };
}

// Takes the first table by value, so the append changes a private copy. The base rows stay in
// front and names are not compared: a field listed in both tables would end up with two rows.
engine::RangeTable With(engine::RangeTable rows, const engine::RangeTable& more) {
    rows.insert(rows.end(), more.begin(), more.end());
    return rows;
}

} // namespace

void RegisterUnitFieldRanges() {
    engine::RegisterFieldRanges("Unit", UnitRows());
    // The strings must match the field names that UnitTower::VisitFields passes on, including the
    // odd spelling of update_counter_limit.
    engine::RegisterFieldRanges("UnitTower", With(UnitRows(), {
                                                                  {"towerType", 0, 20},
                                                                  {"constructDuration", 0, kTime},
                                                                  {"constructRemained", 0, kTime},
                                                                  {"radius", 0, 100},
                                                                  {"update_counter_limit", 0, kFactor},
                                                                  {"nodeID", -1, kFactor},
                                                              }));
    // lifeGainedOnDestroyedChance is a fraction up to 1, while lifeGainedOnDestroyed beside it is
    // an amount with a far higher top.
    engine::RegisterFieldRanges("UnitCreep", With(UnitRows(), {
                                                                  {"mulHP", 0, kFactor},
                                                                  {"mulSH", 0, kFactor},
                                                                  {"mulSpd", 0, kFactor},
                                                                  {"mulExp", 0, kFactor},
                                                                  {"mulRsc", 0, kFactor},
                                                                  {"rotateSpeed", 0, kFactor},
                                                                  {"attackLimitPerStop", 0, kFactor},
                                                                  {"stopToAttackCooldown", 0, kTime},
                                                                  {"lifeGainedOnDestroyedChance", 0, 1},
                                                                  {"lifeGainedOnDestroyed", 0, kFactor},
                                                                  {"expGainOnDestroyed", 0, kBig},
                                                                  {"rscGainOnDestroyed", 0, kBig},
                                                                  {"lifeLostOnDestination", 0, kFactor},
                                                                  {"spawnerCount", 0, 1000},
                                                                  {"sodCount", 0, 1000},
                                                              }));
    // Without the base rows, "speed" has to be listed here again, with the same limits as for
    // units.
    engine::RegisterFieldRanges("ShootObject", {
                                                   {"speed", 0, kSpace},
                                                   {"elevation", 0, kSpace},
                                                   {"falloffRange", 0, kSpace},
                                                   {"beamDuration", 0, kTime},
                                                   {"effectDuration", 0, kTime},
                                                   {"aimCooldown", 0, kTime},
                                               });
}

} // namespace ZORV
