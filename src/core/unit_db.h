#pragma once
// The tower and creep catalogues: lists of unit templates (prefab objects) loaded by name. Core does not
// know the unit types; an entry is the template's unit component, found by type name or by a check the
// units library installs; its id and name come through CatalogueEntry or, failing that, from its fields
// "prefabID" and "unitName". Typed access: Tower_DB::GetItem<UnitTower>(i).
#include <memory>
#include <string>
#include <vector>

#include "core/catalogue_entry.h"
#include "platform/engine/component.h"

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

// The catalogue of one asset for the current world, loaded on first use; the façades below forward to it.
struct UnitDBSlot {
    UnitDBSlot(const char* a, const char* l, const char* e) : asset(a), listKey(l), entryType(e) {}
    const char* asset;
    const char* listKey;
    const char* entryType;
    std::unique_ptr<UnitCatalogue> instance;
    UnitCatalogue::EntryCheck check = nullptr;
    bool failed = false; // the asset was missing or unreadable for this engine
    const void* failedEngine = nullptr;
    std::string failedDir;
    std::string failedWhy;

    UnitCatalogue* Init();
    // Null when the asset is missing.
    std::unique_ptr<UnitCatalogue> LoadDB() const;
    std::vector<engine::Ref<engine::Component>>* GetList(bool verify);
    void VerifyList();
    engine::Component* GetItem(int index);
    std::vector<int> GetPrefabIDList();
    engine::Component* GetPrefab(int pID);
    int GetPrefabIndex(int pID);
    int GetPrefabIndex(const engine::Component* entry);
    void UpdateLabel();
    void CopyFromOldDB();
    bool UpdatedToPost_2018_3();
    void SetEntryCheck(UnitCatalogue::EntryCheck c);
    void Reset();
    void Set(std::unique_ptr<UnitCatalogue> db);
};

// The class-wide operations of a unit catalogue; `Names` gives the asset, its list key and entry type.
template <class Names> class UnitDBFacade {
public:
    static constexpr const char* kAsset = Names::kAsset;
    static UnitCatalogue* Init() { return slot.Init(); }
    static UnitCatalogue* GetDB() { return Init(); }
    static std::unique_ptr<UnitCatalogue> LoadDB() { return slot.LoadDB(); }
    static std::vector<engine::Ref<engine::Component>>* GetList(bool verify = false) {
        return slot.GetList(verify);
    }
    static void VerifyList() { slot.VerifyList(); }
    static engine::Component* GetItem(int index) { return slot.GetItem(index); }
    template <class T> static T* GetItem(int index) { return dynamic_cast<T*>(GetItem(index)); }
    static std::vector<int> GetPrefabIDList() { return slot.GetPrefabIDList(); }
    static int GetPrefabIndex(int pID) { return slot.GetPrefabIndex(pID); }
    static int GetPrefabIndex(const engine::Component* entry) { return slot.GetPrefabIndex(entry); }
    static void UpdateLabel() { slot.UpdateLabel(); }
    static void CopyFromOldDB() { slot.CopyFromOldDB(); }
    static bool UpdatedToPost_2018_3() { return slot.UpdatedToPost_2018_3(); }
    // Installed by the units library when its unit type is not recognised by name alone.
    static void SetEntryCheck(UnitCatalogue::EntryCheck check) { slot.SetEntryCheck(check); }
    // Forgets the loaded catalogue (tests, tools); the next call loads it again.
    static void Reset() { slot.Reset(); }
    // Uses `db` as the catalogue of the current world (tests, tools).
    static void Set(std::unique_ptr<UnitCatalogue> db) { slot.Set(std::move(db)); }
    static inline UnitDBSlot slot{Names::kAsset, Names::kListKey, Names::kEntryType};
};

struct TowerDBNames {
    static constexpr const char* kAsset = "DB/TowerDB";
    static constexpr const char* kListKey = "towerList";
    static constexpr const char* kEntryType = "UnitTower";
};
struct CreepDBNames {
    static constexpr const char* kAsset = "DB/CreepDB";
    static constexpr const char* kListKey = "creepList";
    static constexpr const char* kEntryType = "UnitCreep";
};

class Tower_DB : public UnitDBFacade<TowerDBNames> {
public:
    static engine::Component* GetPrefab(int pID) { return slot.GetPrefab(pID); }
    template <class T> static T* GetPrefab(int pID) { return dynamic_cast<T*>(GetPrefab(pID)); }
};

class Creep_DB : public UnitDBFacade<CreepDBNames> {};

} // namespace ZORV
