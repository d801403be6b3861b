#pragma once
// Catalogues of plain items (effects, perks, abilities), loaded by name. The subsystem that owns an item
// type registers it (Effect_DB::SetRecordType<Effect>()); until then entries load as db::TDItem, keeping
// their catalogue fields and ignoring the rest.
#include <memory>
#include <string>
#include <vector>

#include "core/records.h"

namespace ZORV {

class ItemCatalogue {
public:
    using Factory = std::unique_ptr<db::TDItem> (*)();
    ItemCatalogue(std::string asset, std::string listKey);

    std::vector<std::unique_ptr<db::TDItem>> items;
    std::vector<std::string> label;
    std::string rscIcon; // icon of the item currency (perks, abilities)
    bool copiedFromOldDB = false;

    const std::string& asset() const { return asset_; }
    bool Load(Factory make, bool reportUnknown, std::string* error = nullptr);
    bool LoadText(const std::string& text, const std::string& source, Factory make, bool reportUnknown,
                  std::string* error = nullptr);

    db::TDItem* GetItem(int index) const;
    std::vector<int> GetPrefabIDList() const;
    db::TDItem* GetPrefab(int pID) const;
    int GetPrefabIndex(int pID) const;
    void UpdateLabel();
    // Takes the entries of the older asset (this asset's name + "_Obsolete"); false, and nothing changed,
    // when it cannot be read.
    bool CopyFromOldDB(Factory make, bool reportUnknown);

private:
    void Visit(engine::FieldVisitor& v, Factory make);
    void Check();
    std::string asset_, listKey_;
};

struct ItemDBSlot {
    std::unique_ptr<ItemCatalogue> instance;
    ItemCatalogue::Factory make = nullptr;
    std::string loadedDir; // data folder the instance came from
    bool failed = false;
    ItemCatalogue* Init(const char* asset, const char* listKey);
    void Reset() {
        instance.reset();
        loadedDir.clear();
        failed = false;
    }
};

// The three item catalogues share their operations; `Asset` and `Key` name the file and the list.
template <class Tag> class ItemDB {
public:
    static ItemCatalogue* Init() { return slot.Init(Tag::kAsset, Tag::kListKey); }
    static ItemCatalogue* GetDB() { return Init(); }
    static std::vector<std::unique_ptr<db::TDItem>>* GetList() {
        ItemCatalogue* db = Init();
        return db ? &db->items : nullptr;
    }
    static db::TDItem* GetItem(int index) {
        ItemCatalogue* db = Init();
        return db ? db->GetItem(index) : nullptr;
    }
    template <class T> static T* GetItem(int index) { return dynamic_cast<T*>(GetItem(index)); }
    // The catalogue's own item: copy it before changing it.
    static db::TDItem* GetPrefab(int pID) {
        ItemCatalogue* db = Init();
        return db ? db->GetPrefab(pID) : nullptr;
    }
    template <class T> static T* GetPrefab(int pID) { return dynamic_cast<T*>(GetPrefab(pID)); }
    static int GetPrefabIndex(int pID) {
        ItemCatalogue* db = Init();
        return db ? db->GetPrefabIndex(pID) : -1;
    }
    static int GetPrefabIndex(const db::TDItem& item) { return GetPrefabIndex(item.prefabID); }
    static std::vector<int> GetPrefabIDList() {
        ItemCatalogue* db = Init();
        return db ? db->GetPrefabIDList() : std::vector<int>{};
    }
    static void UpdateLabel() {
        if (ItemCatalogue* db = Init()) {
            db->UpdateLabel();
        }
    }
    static std::string GetRscIcon() {
        ItemCatalogue* db = Init();
        return db ? db->rscIcon : std::string();
    }
    static void SetRscIcon(const std::string& icon) {
        if (ItemCatalogue* db = Init()) {
            db->rscIcon = icon;
        }
    }
    static bool UpdatedToPost_2018_3() {
        ItemCatalogue* db = Init();
        return db && db->copiedFromOldDB;
    }
    // Entries become T (derived from db::TDItem, with its own field list); the catalogue loads again.
    template <class T> static void SetRecordType() {
        slot.make = []() -> std::unique_ptr<db::TDItem> { return std::make_unique<T>(); };
        slot.Reset();
    }
    static void CopyFromOldDB() {
        if (ItemCatalogue* db = Init()) {
            db->CopyFromOldDB(slot.make, slot.make != nullptr);
        }
    }
    static void Reset() { slot.Reset(); }
    static inline ItemDBSlot slot;
};

struct EffectDBTag {
    static constexpr const char* kAsset = "DB/EffectDB";
    static constexpr const char* kListKey = "effectList";
};
struct PerkDBTag {
    static constexpr const char* kAsset = "DB/PerkDB";
    static constexpr const char* kListKey = "perkList";
};
struct AbilityDBTag {
    static constexpr const char* kAsset = "DB/AbilityDB";
    static constexpr const char* kListKey = "abilityList";
};

using Effect_DB = ItemDB<EffectDBTag>;
using Perk_DB = ItemDB<PerkDBTag>;
using Ability_DB = ItemDB<AbilityDBTag>;

} // namespace ZORV
