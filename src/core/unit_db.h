#pragma once
// The tower and creep catalogues: lists of unit templates (prefab objects) loaded by name. Core does not
// know the unit types; an entry is the template's unit component, found by type name or by a check the
// units library installs; its id and name come through CatalogueEntry or, failing that, from its fields
// "prefabID" and "unitName". Typed access: Tower_DB::GetItem<UnitTower>(i).
#include <memory>
#include <string>
#include <vector>

#include "core/catalogue_entry.h"
#include "platform/component.h"

namespace engine {
class World;
}

namespace ZORV {

class UnitCatalogue {
public:
    using EntryCheck = bool (*)(const engine::Component*);

    UnitCatalogue(std::string asset, std::string listKey, std::string entryType);

    // Entries (the unit components of the templates) and the parallel template objects.
    std::vector<engine::Ref<engine::Component>> entries;
    std::vector<engine::ObjectRef> objList;
    std::vector<std::string> label;
    bool copiedFromOldDB = false;

    const std::string& asset() const { return asset_; }
    // Reads the asset: a list of prefab names under `listKey`. False when the asset is missing or unreadable.
    bool Load(std::string* error = nullptr);
    bool LoadText(const std::string& text, const std::string& source, std::string* error = nullptr);
    // Whether the entries are templates of the running engine (tests run several engines in turn).
    bool IsCurrent() const;
    // Marks in-memory lists as belonging to the running engine (tests, tools).
    void BindToCurrentEngine();

    void VerifyList();
    engine::Component* GetItem(int index) const;
    std::vector<int> GetPrefabIDList() const;
    engine::Component* GetPrefab(int pID) const;
    int GetPrefabIndex(int pID) const;
    int GetPrefabIndex(const engine::Component* entry) const;
    void UpdateLabel();
    // Copies the entries of the older asset `asset`_Obsolete; false (and nothing changed) when it is missing.
    bool CopyFromOldDB();

    // The unit component of a template object, or null.
    engine::Component* EntryOf(const engine::GameObject* obj) const;
    void SetEntryCheck(EntryCheck check) { check_ = check; }
    // A template's `prefabID` and `unitName`: through CatalogueEntry when the unit type implements it, else
    // read from its field list. -1 and "" for null.
    static int IdOf(const engine::Component* c);
    static std::string NameOf(const engine::Component* c);
    static const CatalogueEntry* AsEntry(const engine::Component* c) {
        return dynamic_cast<const CatalogueEntry*>(c);
    }

private:
    bool Fill(const std::vector<std::string>& names, std::string* error);
    // Ids that lookups cannot tell apart are reported (the first one wins).
    void CheckIDs() const;
    std::string asset_, listKey_, entryType_;
    EntryCheck check_ = nullptr;
    engine::World* world_ = nullptr;
    std::string dataDir_;
    // A template of the lists and its name: a new engine can reuse addresses and handle slots, but not
    // give an unrelated template our name at our slot.
    engine::ObjectRef stamp_;
    std::string stampName_;
};

// Shared by the two façades below: the catalogue of the current world, loaded on first use.
struct UnitDBSlot {
    std::unique_ptr<UnitCatalogue> instance;
    UnitCatalogue::EntryCheck check = nullptr;
    bool failed = false; // the asset was missing or unreadable for this engine
    const void* failedEngine = nullptr;
    std::string failedDir;
    UnitCatalogue* Init(const char* asset, const char* listKey, const char* entryType);
};

class Tower_DB {
public:
    static constexpr const char* kAsset = "DB/TowerDB";
    static UnitCatalogue* Init() { return slot.Init(kAsset, "towerList", "UnitTower"); }
    static UnitCatalogue* GetDB() { return Init(); }
    // Null when the asset is missing.
    static std::unique_ptr<UnitCatalogue> LoadDB();
    static std::vector<engine::Ref<engine::Component>>* GetList(bool verify = false);
    static void VerifyList();
    static engine::Component* GetItem(int index);
    template <class T> static T* GetItem(int index) { return dynamic_cast<T*>(GetItem(index)); }
    static std::vector<int> GetPrefabIDList();
    static engine::Component* GetPrefab(int pID);
    template <class T> static T* GetPrefab(int pID) { return dynamic_cast<T*>(GetPrefab(pID)); }
    static int GetPrefabIndex(int pID);
    static int GetPrefabIndex(const engine::Component* entry);
    static void UpdateLabel();
    static void CopyFromOldDB();
    static bool UpdatedToPost_2018_3();
    // Installed by the units library when its tower type is not recognised by name alone.
    static void SetEntryCheck(UnitCatalogue::EntryCheck check);
    // Forgets the loaded catalogue (tests, tools); the next call loads it again.
    static void Reset();
    // Uses `db` as the catalogue of the current world (tests, tools).
    static void Set(std::unique_ptr<UnitCatalogue> db);
    static inline UnitDBSlot slot;
};

class Creep_DB {
public:
    static constexpr const char* kAsset = "DB/CreepDB";
    static UnitCatalogue* Init() { return slot.Init(kAsset, "creepList", "UnitCreep"); }
    static UnitCatalogue* GetDB() { return Init(); }
    static std::unique_ptr<UnitCatalogue> LoadDB();
    static std::vector<engine::Ref<engine::Component>>* GetList(bool verify = false);
    static void VerifyList();
    static engine::Component* GetItem(int index);
    template <class T> static T* GetItem(int index) { return dynamic_cast<T*>(GetItem(index)); }
    static std::vector<int> GetPrefabIDList();
    static int GetPrefabIndex(int pID);
    static int GetPrefabIndex(const engine::Component* entry);
    static void UpdateLabel();
    static void CopyFromOldDB();
    static bool UpdatedToPost_2018_3();
    static void SetEntryCheck(UnitCatalogue::EntryCheck check);
    static void Reset();
    static void Set(std::unique_ptr<UnitCatalogue> db);
    static inline UnitDBSlot slot;
};

} // namespace ZORV
