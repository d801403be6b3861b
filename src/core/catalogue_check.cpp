#include "core/catalogue_check.h"

#include "core/catalogue_reader.h"
#include "core/damage_table_db.h"
#include "core/item_db.h"
#include "core/rsc_db.h"
#include "core/unit_db.h"

namespace ZORV {

namespace {

struct Required {
    const char* asset;
    const char* listKey;
    bool needsEntries; // an empty list leaves the game without something it cannot play without
};

// The asset, its list and, where it matters, that the list holds something: a catalogue without its list
// would play a level with nothing in it and no word why.
std::string CheckOne(const Required& req) {
    bool hasList = false;
    size_t count = 0;
    CatalogueRead r = ReadCatalogueAsset(
        req.asset,
        [&](engine::FieldVisitor& v) {
            size_t n = 0;
            if (v.BeginList(req.listKey, n)) {
                hasList = true;
                count = n;
                v.EndList();
            }
        },
        false);
    if (!r.ok) {
        return r.error;
    }
    if (!hasList) {
        return std::string("no \"") + req.listKey + "\" list";
    }
    if (req.needsEntries && count == 0) {
        return std::string("\"") + req.listKey + "\" is empty";
    }
    return "";
}

void Append(std::string& problems, const std::string& asset, const std::string& why) {
    problems += problems.empty() ? "" : "; ";
    problems += asset + " (" + why + ")";
}

} // namespace

std::string CheckRequiredCatalogues() {
    static const Required kRequired[] = {
        {"DB/TowerDB", "towerList", false},  {"DB/CreepDB", "creepList", false},
        {"DB/AbilityDB", "abilityList", false}, {"DB/PerkDB", "perkList", false},
        {"DB/EffectDB", "effectList", false}, {"DB/RscDB", "rscList", true},
    };
    std::string problems;
    for (const Required& req : kRequired) {
        if (std::string why = CheckOne(req); !why.empty()) {
            Append(problems, req.asset, why);
        }
    }
    if (!problems.empty()) {
        return "the game data is incomplete, missing or unreadable: " + problems;
    }
    Rsc_DB::Init();
    Effect_DB::Init();
    Perk_DB::Init();
    Ability_DB::Init();
    // The unit lists are positions that command files and the enemy refer to: a prefab that is there but
    // broken would shift every later entry, so it stops the game here rather than play a different list.
    if (!Tower_DB::Init()) {
        Append(problems, Tower_DB::kAsset, Tower_DB::slot.failedWhy);
    }
    if (!Creep_DB::Init()) {
        Append(problems, Creep_DB::kAsset, Creep_DB::slot.failedWhy);
    }
    if (!problems.empty()) {
        return "the game data cannot be used: " + problems;
    }
    // Battle's damage table is optional, but its repairs are told before play rather than at the first hit.
    DamageTableDB::Reset();
    DamageTableDB::Init();
    return "";
}

} // namespace ZORV
