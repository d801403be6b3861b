/*
 * Reads lists of item records from an asset or a text, checks them and finds them by position or
 * prefab id. The reader calls Visit to fill the catalogue, and only a successful read goes on to
 * the checks and labels. A slot loads its catalogue on first use and returns the same one until
 * the data folder changes or the slot is reset; item pointers taken from it end with that reload.
 */
#include "core/item_db.h"

#include <set>

#include "core/catalogue_reader.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace ZORV {

ItemCatalogue::ItemCatalogue(std::string asset, std::string listKey)
    : asset_(std::move(asset)), listKey_(std::move(listKey)) {}

// Clears the list first, so loading again replaces the entries instead of adding to them.
void ItemCatalogue::Visit(engine::FieldVisitor& v, Factory make) {
    items.clear();
    size_t n = 0;
    if (v.BeginList(listKey_.c_str(), n)) {
        for (size_t i = 0; i < n; ++i) {
            std::unique_ptr<db::TDItem> item = make ? make() : std::make_unique<db::TDItem>();
            if (v.BeginRecord(nullptr)) {
                item->VisitFields(v);
                v.EndRecord();
            }
            // Added even when the record could not be opened, as an item with default values, so
            // positions still match the source list.
            items.push_back(std::move(item));
        }
        v.EndList();
    }
    v.Field("rscIcon", rscIcon);
    v.Field("copiedFromOldDB", copiedFromOldDB);
}

// Reports problems but removes nothing. With ids 4, 7, 4 the third entry is warned about and stays
// reachable by index, while a lookup of 4 returns the first.
void ItemCatalogue::Check() {
    std::set<int> seen;
    for (size_t i = 0; i < items.size(); ++i) {
        db::TDItem& it = *items[i];
        std::string where = listKey_ + "[" + std::to_string(i) + "] \"" + it.name + "\"";
        if (it.prefabID < 0) {
            CatalogueWarning(asset_, where + ".prefabID",
                             "missing or negative; lookups by id will not find it");
        } else if (!seen.insert(it.prefabID).second) {
            CatalogueWarning(asset_, where + ".prefabID",
                             std::to_string(it.prefabID) + " is used again; lookups find the first");
        }
        it.Verify(asset_, where);
    }
    UpdateLabel();
}

bool ItemCatalogue::Load(Factory make, bool reportUnknown, std::string* error) {
    CatalogueRead r = ReadCatalogueAsset(
        asset_, [&](engine::FieldVisitor& v) { Visit(v, make); }, reportUnknown);
    if (!r.ok) {
        if (error) {
            *error = r.error;
        }
        return false;
    }
    Check();
    return true;
}

bool ItemCatalogue::LoadText(const std::string& text, const std::string& source, Factory make,
                             bool reportUnknown, std::string* error) {
    CatalogueRead r = ReadCatalogueText(
        text, source, [&](engine::FieldVisitor& v) { Visit(v, make); }, reportUnknown);
    if (!r.ok) {
        if (error) {
            *error = source + ": " + r.error;
        }
        return false;
    }
    Check();
    return true;
}

db::TDItem* ItemCatalogue::GetItem(int index) const {
    if (index < 0 || size_t(index) >= items.size()) {
        return nullptr;
    }
    return items[size_t(index)].get();
}

std::vector<int> ItemCatalogue::GetPrefabIDList() const {
    std::vector<int> out;
    for (auto& it : items) {
        out.push_back(it->prefabID);
    }
    return out;
}

int ItemCatalogue::GetPrefabIndex(int pID) const {
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i]->prefabID == pID) {
            return int(i);
        }
    }
    return -1;
}

db::TDItem* ItemCatalogue::GetPrefab(int pID) const {
    // An unknown id gives index -1, which GetItem turns into null.
    return GetItem(GetPrefabIndex(pID));
}

void ItemCatalogue::UpdateLabel() {
    label.clear();
    for (size_t i = 0; i < items.size(); ++i) {
        label.push_back(std::to_string(i) + " - " + items[i]->name);
    }
}

// Loads into a separate catalogue, so a failed read leaves this one untouched. On success the
// former items are destroyed, and pointers to them become invalid.
bool ItemCatalogue::CopyFromOldDB(Factory make, bool reportUnknown) {
    ItemCatalogue old(asset_ + "_Obsolete", listKey_);
    std::string why;
    if (!old.Load(make, reportUnknown, &why)) {
        engine::LogWarning(asset_, ": cannot copy from the older catalogue: ", why);
        return false;
    }
    items = std::move(old.items);
    rscIcon = old.rscIcon;
    copiedFromOldDB = true;
    // Labels hold copies of the positions and names, so they must be rebuilt after the items are
    // replaced.
    UpdateLabel();
    return true;
}

ItemCatalogue* ItemDBSlot::Init(const char* asset, const char* listKey) {
    engine::Engine* eng = engine::Engine::Current();
    std::string dir = eng ? eng->loader().dataDir().string() : std::string("data");
    // A failure is remembered as well: a missing catalogue is not read and logged again on each
    // lookup, until Reset or another data folder.
    if ((instance || failed) && loadedDir == dir) {
        return instance.get();
    }
    instance = std::make_unique<ItemCatalogue>(asset, listKey);
    loadedDir = dir;
    std::string why;
    // Until the owning subsystem registers its type, the extra fields are expected and not reported.
    if (!instance->Load(make, make != nullptr, &why)) {
        engine::LogError(asset, ": catalogue missing or unreadable: ", why);
        // Drops the catalogue so that callers get null instead of a partly filled list.
        instance.reset();
        failed = true;
        return nullptr;
    }
    failed = false;
    return instance.get();
}

} // namespace ZORV
