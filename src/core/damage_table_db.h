#pragma once
// Armour and damage types with the factor of every damage type against every armour. Two generations of
// the asset exist; battle reads the older one ("DB/DamageTableDB_Obsolete"). A missing table is not fatal:
// callers keep empty lists.
#include <memory>
#include <string>
#include <vector>

#include "core/records.h"

namespace ZORV {

class DamageTableAsset {
public:
    std::vector<db::ArmorType> armorTypeList;
    std::vector<db::DamageType> damageTypeList;
    std::vector<std::string> armorlb, damagelb;
    bool copiedFromOldDB = false;

    static std::unique_ptr<DamageTableAsset> Load(const std::string& asset);
    static std::unique_ptr<DamageTableAsset> LoadText(const std::string& text, const std::string& source);
    // Factor of `damageType` against `armorType`; 1 when either is out of range.
    float GetModifier(int armorType, int damageType) const;
    void UpdateLabel();

private:
    void Check(const std::string& source);
};

struct DamageTableSlot {
    std::unique_ptr<DamageTableAsset> instance;
    std::string loadedDir;
    bool failed = false;
    DamageTableAsset* Init(const char* asset);
    void Reset() {
        instance.reset();
        loadedDir.clear();
        failed = false;
    }
};

template <class Tag> class DamageTableDBOf {
public:
    static constexpr const char* kAsset = Tag::kAsset;
    // Null when the asset is missing or unreadable (logged once per engine).
    static DamageTableAsset* Init() { return slot.Init(Tag::kAsset); }
    static DamageTableAsset* GetDB() { return Init(); }
    static std::vector<db::ArmorType>* GetArmorList() {
        DamageTableAsset* db = Init();
        return db ? &db->armorTypeList : nullptr;
    }
    static std::vector<db::DamageType>* GetDamageList() {
        DamageTableAsset* db = Init();
        return db ? &db->damageTypeList : nullptr;
    }
    static void UpdateLabel() {
        if (DamageTableAsset* db = Init()) {
            db->UpdateLabel();
        }
    }
    static bool UpdatedToPost_2018_3() {
        DamageTableAsset* db = Init();
        return db && db->copiedFromOldDB;
    }
    // Takes the lists of the older asset (this asset's name + "_Obsolete"); nothing changes when it cannot
    // be read.
    static void CopyFromOldDB() {
        DamageTableAsset* db = Init();
        if (!db) {
            return;
        }
        if (auto old = DamageTableAsset::Load(std::string(Tag::kAsset) + "_Obsolete")) {
            db->armorTypeList = std::move(old->armorTypeList);
            db->damageTypeList = std::move(old->damageTypeList);
            db->copiedFromOldDB = true;
            db->UpdateLabel();
        }
    }
    static void Reset() { slot.Reset(); }
    static inline DamageTableSlot slot;
};

struct DamageTableTag {
    static constexpr const char* kAsset = "DB/DamageTableDB";
};
struct DamageTableObsoleteTag {
    static constexpr const char* kAsset = "DB/DamageTableDB_Obsolete";
};

using DamageTable_DB = DamageTableDBOf<DamageTableTag>;
// The older generation, which battle reads.
using DamageTableDB = DamageTableDBOf<DamageTableObsoleteTag>;

} // namespace ZORV
