/*
 * Turns a list of prefab names read from an asset into unit components, and answers lookups by
 * position or by id. A load reads the names, fetches each template through the running engine,
 * drops the positions that gave no unit, and then ties the lists to that engine, checks the ids
 * and builds the labels. The two lists stay parallel, so one index means the same unit in both.
 * The slot keeps one such catalogue, loads it on first use, reloads it when the engine or data
 * directory has changed, and remembers a failed load so that it is not repeated on every call.
 */
#include "core/unit_db.h"

#include <cstring>
#include <set>

#include "core/catalogue_reader.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace ZORV {

namespace {
// Reads a unit's id and name through its field list, for unit types that do not implement CatalogueEntry.
// Nested records and lists are skipped: only the unit's own top-level fields count.
class IdentityReader : public engine::NullFieldVisitor {
public:
    // Stays -1 when the unit has no "prefabID" field, which is the same answer IdOf gives for
    // null.
    int id = -1;
    std::string name;
    void Value(const char* n, int& v) override {
        if (n && std::strcmp(n, "prefabID") == 0) {
            id = v;
        }
    }
    void Value(const char* n, std::string& v) override {
        if (n && std::strcmp(n, "unitName") == 0) {
            name = v;
        }
    }
    // Returning false keeps the visit out of nested data, so a "prefabID" inside a list or record
    // cannot overwrite the unit's own.
    bool BeginList(const char*, size_t&) override { return false; }
    bool BeginRecord(const char*) override { return false; }
};

IdentityReader Read(const engine::Component* c) {
    IdentityReader r;
    // The visit only reads: every value is handed back unchanged.
    const_cast<engine::Component*>(c)->VisitFields(r);
    return r;
}
} // namespace

int UnitCatalogue::IdOf(const engine::Component* c) {
    if (!c) {
        return -1;
    }
    if (const CatalogueEntry* e = AsEntry(c)) {
        return e->GetCatalogueID();
    }
    return Read(c).id;
}

std::string UnitCatalogue::NameOf(const engine::Component* c) {
    if (!c) {
        return "";
    }
    if (const CatalogueEntry* e = AsEntry(c)) {
        return e->GetCatalogueName();
    }
    return Read(c).name;
}

UnitCatalogue::UnitCatalogue(std::string asset, std::string listKey, std::string entryType)
    : asset_(std::move(asset)), listKey_(std::move(listKey)), entryType_(std::move(entryType)) {}

engine::Component* UnitCatalogue::EntryOf(const engine::GameObject* obj) const {
    if (!obj) {
        return nullptr;
    }
    // The first live component that fits wins. An installed check replaces the type name
    // comparison entirely; without one the name must be equal, so a derived type with another name
    // is not found.
    for (auto& c : obj->components()) {
        if (c->destroyed()) {
            continue;
        }
        if (check_ ? check_(c.get()) : entryType_ == c->TypeName()) {
            return c.get();
        }
    }
    return nullptr;
}

bool UnitCatalogue::Load(std::string* error) {
    std::vector<std::string> names;
    bool copied = false;
    CatalogueRead r = ReadCatalogueAsset(asset_, [&](engine::FieldVisitor& v) {
        v.Field(listKey_.c_str(), names);
        v.Field("copiedFromOldDB", copied);
    });
    if (!r.ok) {
        if (error) {
            *error = r.error;
        }
        return false;
    }
    copiedFromOldDB = copied;
    return Fill(names, error);
}

bool UnitCatalogue::LoadText(const std::string& text, const std::string& source, std::string* error) {
    std::vector<std::string> names;
    bool copied = false;
    CatalogueRead r = ReadCatalogueText(text, source, [&](engine::FieldVisitor& v) {
        v.Field(listKey_.c_str(), names);
        v.Field("copiedFromOldDB", copied);
    });
    if (!r.ok) {
        if (error) {
            *error = source + ": " + r.error;
        }
        return false;
    }
    copiedFromOldDB = copied;
    return Fill(names, error);
}

// An empty name or an absent prefab costs only its own position, but a prefab that exists and
// cannot be used fails the whole load.
bool UnitCatalogue::Fill(const std::vector<std::string>& names, std::string* error) {
    engine::Engine* eng = engine::Engine::Current();
    if (!eng) {
        if (error) {
            *error = asset_ + ": no engine to load the templates with";
        }
        return false;
    }
    // Cleared only once an engine is known, so a call without one leaves the earlier lists in
    // place.
    entries.clear();
    objList.clear();
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& n = names[i];
        // The index counts positions in the asset. CheckIDs runs after empty positions are removed
        // and counts what is left: with names "a", "", "b", a warning about "b" says [2] here and
        // [1] there.
        std::string where = listKey_ + "[" + std::to_string(i) + "] \"" + n + "\"";
        engine::GameObject* obj = n.empty() ? nullptr : eng->loader().Prefab(n);
        if (std::string broken = n.empty() || obj ? "" : eng->loader().PrefabProblem(n); !broken.empty()) {
            if (error) {
                *error = asset_ + ": " + where + ": prefab " + (eng->loader().dataDir() / "prefabs" / n).string() +
                         ".json cannot be used: " + broken;
            }
            return false;
        }
        if (!n.empty() && !obj) {
            CatalogueWarning(asset_, where, "no such prefab; entry left out");
        }
        engine::Component* entry = EntryOf(obj);
        if (obj && !entry) {
            CatalogueWarning(asset_, where, "the prefab has no " + entryType_ + "; entry left out");
        }
        // Null is added too, to keep both lists in step until VerifyList removes the position.
        entries.emplace_back(entry);
        objList.emplace_back(obj);
    }
    size_t before = entries.size();
    // This has to come before the steps that follow, which work on the final positions. With three
    // names and one absent prefab, before is 3, two entries remain and the warning reports 1.
    VerifyList();
    BindToCurrentEngine();
    if (entries.size() != before) {
        engine::LogWarning(asset_, ": ", before - entries.size(),
                           " empty position(s) removed; later entries moved up");
    }
    CheckIDs();
    UpdateLabel();
    return true;
}

void UnitCatalogue::CheckIDs() const {
    std::set<int> seen;
    for (size_t i = 0; i < entries.size(); ++i) {
        const engine::Component* c = entries[i].get();
        if (!c) {
            continue;
        }
        int id = IdOf(c);
        std::string where = listKey_ + "[" + std::to_string(i) + "] \"" + NameOf(c) + "\".prefabID";
        if (id < 0) {
            CatalogueWarning(asset_, where, "missing or negative; lookups by id will not find it");
        } else if (!seen.insert(id).second) {
            CatalogueWarning(asset_, where, std::to_string(id) + " is used again; lookups find the first");
        }
    }
}

void UnitCatalogue::BindToCurrentEngine() {
    engine::Engine* eng = engine::Engine::Current();
    world_ = eng ? &eng->world() : nullptr;
    dataDir_ = eng ? eng->loader().dataDir().string() : std::string();
    stamp_ = nullptr;
    stampName_.clear();
    // Any surviving template can serve as the stamp, so the first one is taken. With none, the
    // stamp name stays empty, and IsCurrent then accepts the catalogue only while objList is
    // empty.
    for (auto& o : objList) {
        if (o) {
            stamp_ = o;
            stampName_ = o->name();
            break;
        }
    }
}

bool UnitCatalogue::IsCurrent() const {
    engine::Engine* eng = engine::Engine::Current();
    if (!eng || &eng->world() != world_ || eng->loader().dataDir().string() != dataDir_) {
        return false;
    }
    if (stampName_.empty()) {
        return objList.empty();
    }
    engine::GameObject* s = stamp_.get();
    // The handle alone is not enough: the object must still be a template and carry the remembered
    // name.
    return s && s->isTemplate() && s->name() == stampName_;
}

void UnitCatalogue::VerifyList() {
    // The index moves on only when a position is kept. After an erase the next entry slides into
    // the same index and must be examined there.
    for (size_t i = 0; i < entries.size();) {
        if (engine::Component* e = entries[i].get()) {
            if (i < objList.size()) {
                objList[i] = engine::ObjectRef(&e->gameObject());
            } else {
                // Earlier positions are already matched, so objList has exactly i elements here
                // and the new object lands at index i.
                objList.emplace_back(&e->gameObject());
            }
            ++i;
            continue;
        }
        if (i < objList.size()) {
            // The component is gone but its template may still hold a suitable one, so the
            // position is repaired before removal is considered.
            if (engine::Component* e = EntryOf(objList[i].get())) {
                entries[i] = engine::Ref<engine::Component>(e);
                ++i;
                continue;
            }
        }
        // No entry and no usable object: the position goes, so no empty entry survives.
        entries.erase(entries.begin() + long(i));
        if (i < objList.size()) {
            objList.erase(objList.begin() + long(i));
        }
    }
    // Cuts off objects beyond the last entry, which the loop never visits.
    objList.resize(entries.size());
}

engine::Component* UnitCatalogue::GetItem(int index) const {
    if (index < 0 || size_t(index) >= entries.size()) {
        return nullptr;
    }
    return entries[size_t(index)].get();
}

std::vector<int> UnitCatalogue::GetPrefabIDList() const {
    std::vector<int> out;
    for (auto& e : entries) {
        // An empty entry gives -1 instead of being skipped, so positions in the result match
        // positions in entries.
        out.push_back(IdOf(e.get()));
    }
    return out;
}

int UnitCatalogue::GetPrefabIndex(int pID) const {
    for (size_t i = 0; i < entries.size(); ++i) {
        const engine::Component* c = entries[i].get();
        if (c && IdOf(c) == pID) {
            return int(i);
        }
    }
    return -1;
}

int UnitCatalogue::GetPrefabIndex(const engine::Component* entry) const {
    // Compares ids, not addresses. With ids 3, 5, 5, asking for the third entry gives index 1.
    return entry ? GetPrefabIndex(IdOf(entry)) : -1;
}

engine::Component* UnitCatalogue::GetPrefab(int pID) const {
    // An unknown id gives index -1, which GetItem turns into null.
    return GetItem(GetPrefabIndex(pID));
}

void UnitCatalogue::UpdateLabel() {
    label.clear();
    for (size_t i = 0; i < entries.size(); ++i) {
        label.push_back(std::to_string(i) + " - " + NameOf(entries[i].get()));
    }
}

bool UnitCatalogue::CopyFromOldDB() {
    UnitCatalogue old(asset_ + "_Obsolete", listKey_, entryType_);
    // Set before loading, because the load already uses the check to pick each template's
    // component.
    old.check_ = check_;
    std::string why;
    if (!old.Load(&why)) {
        engine::LogWarning(asset_, ": cannot copy from the older catalogue: ", why);
        return false;
    }
    // Reached only after the older asset has loaded in full into a separate catalogue, so a failed
    // copy leaves these lists as they were.
    entries = old.entries;
    objList = old.objList;
    copiedFromOldDB = true;
    UpdateLabel();
    return true;
}

UnitCatalogue* UnitDBSlot::Init() {
    engine::Engine* eng = engine::Engine::Current();
    if (instance && instance->IsCurrent()) {
        return instance.get();
    }
    std::string dir = eng ? eng->loader().dataDir().string() : std::string();
    // The same engine and directory have failed before, so the asset is not read and the error not
    // logged again. A different engine or directory gets a fresh try.
    if (failed && failedEngine == eng && failedDir == dir) {
        return nullptr;
    }
    instance = std::make_unique<UnitCatalogue>(asset, listKey, entryType);
    instance->SetEntryCheck(check);
    std::string why;
    if (!instance->Load(&why)) {
        engine::LogError(asset, ": catalogue missing or unreadable: ", why);
        failedWhy = why;
        instance.reset();
        failed = true;
        failedEngine = eng;
        failedDir = dir;
        return nullptr;
    }
    failed = false;
    return instance.get();
}

// ------------------------------------------------------------------------------------------- façades

std::unique_ptr<UnitCatalogue> UnitDBSlot::LoadDB() const {
    // Builds a separate catalogue that the caller owns. The slot's instance and its record of
    // failure are untouched, so each call reads the asset again.
    auto db = std::make_unique<UnitCatalogue>(asset, listKey, entryType);
    db->SetEntryCheck(check);
    std::string why;
    if (!db->Load(&why)) {
        engine::LogWarning(asset, ": ", why);
        return nullptr;
    }
    return db;
}
std::vector<engine::Ref<engine::Component>>* UnitDBSlot::GetList(bool verify) {
    UnitCatalogue* db = Init();
    if (!db) {
        return nullptr;
    }
    if (verify) {
        db->VerifyList();
    }
    // Points into the slot's own catalogue, so it must not be kept across Reset, Set or a reload
    // by Init.
    return &db->entries;
}
void UnitDBSlot::VerifyList() {
    if (UnitCatalogue* db = Init()) {
        db->VerifyList();
    }
}
engine::Component* UnitDBSlot::GetItem(int index) {
    UnitCatalogue* db = Init();
    return db ? db->GetItem(index) : nullptr;
}
std::vector<int> UnitDBSlot::GetPrefabIDList() {
    UnitCatalogue* db = Init();
    return db ? db->GetPrefabIDList() : std::vector<int>{};
}
engine::Component* UnitDBSlot::GetPrefab(int pID) {
    UnitCatalogue* db = Init();
    return db ? db->GetPrefab(pID) : nullptr;
}
int UnitDBSlot::GetPrefabIndex(int pID) {
    UnitCatalogue* db = Init();
    return db ? db->GetPrefabIndex(pID) : -1;
}
int UnitDBSlot::GetPrefabIndex(const engine::Component* entry) {
    UnitCatalogue* db = Init();
    return db ? db->GetPrefabIndex(entry) : -1;
}
void UnitDBSlot::UpdateLabel() {
    if (UnitCatalogue* db = Init()) {
        db->UpdateLabel();
    }
}
void UnitDBSlot::CopyFromOldDB() {
    if (UnitCatalogue* db = Init()) {
        db->CopyFromOldDB();
    }
}
bool UnitDBSlot::UpdatedToPost_2018_3() {
    UnitCatalogue* db = Init();
    return db && db->copiedFromOldDB;
}
void UnitDBSlot::SetEntryCheck(UnitCatalogue::EntryCheck c) {
    check = c;
    if (instance) {
        instance->SetEntryCheck(c);
    }
}
void UnitDBSlot::Reset() {
    instance.reset();
    // Clearing the failure lets the next call try the asset again, even with the same engine and
    // directory.
    failed = false;
    failedEngine = nullptr;
    failedDir.clear();
}
void UnitDBSlot::Set(std::unique_ptr<UnitCatalogue> db) {
    Reset();
    if (db) {
        // Without this binding the next Init would find the catalogue not current and replace it
        // with one loaded from the asset.
        db->BindToCurrentEngine();
    }
    instance = std::move(db);
}

} // namespace ZORV
