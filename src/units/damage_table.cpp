/*
 * Keeps battle's own copy of the damage table, filled from the core catalogue by the first lookup
 * or directly by Set. Lookups go through Init, which returns at once when the table counts as
 * loaded.
 */
#include "units/damage_table.h"

#include "core/damage_table_db.h"
#include "platform/engine/log.h"

namespace ZORV {

void DamageTable::Init() {
    if (loaded_) {
        return;
    }
    // Set before the load, so a failed load is not tried again on each lookup; Unload allows
    // another try.
    loaded_ = true;
    // Battle reads the older asset of the table.
    DamageTableAsset* db = DamageTableDB::Init();
    if (!db) {
        engine::LogWarning("Loading Damage Table failed");
        armorTypeList.clear();
        damageTypeList.clear();
        return;
    }
    armorTypeList.clear();
    for (const auto& a : db->armorTypeList) {
        armorTypeList.push_back({a.name, a.modifiers});
    }
    damageTypeList.clear();
    for (const auto& d : db->damageTypeList) {
        damageTypeList.push_back({d.name});
    }
}

float DamageTable::GetModifier(int armorID, int dmgID) {
    Init();
    armorID = armorID < 0 ? 0 : armorID;
    dmgID = dmgID < 0 ? 0 : dmgID;
    // After a failed load both lists are empty, so the lookup falls through to 1. With a first row
    // of {1, 0.5}, armour -1 and damage 1 give 0.5.
    if (size_t(armorID) < armorTypeList.size() && size_t(dmgID) < damageTypeList.size()) {
        const auto& mods = armorTypeList[size_t(armorID)].modifiers;
        // An armour row shorter than the damage list has no factor for the missing columns.
        return size_t(dmgID) < mods.size() ? mods[size_t(dmgID)] : 1.f;
    }
    return 1.f;
}

void DamageTable::Set(std::vector<ArmorType> armor, std::vector<DamageType> damage) {
    armorTypeList = std::move(armor);
    damageTypeList = std::move(damage);
    loaded_ = true;
}

void DamageTable::Unload() {
    armorTypeList.clear();
    damageTypeList.clear();
    loaded_ = false;
}

} // namespace ZORV
