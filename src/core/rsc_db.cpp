/*
 * Loads the resource catalogue on first use and shares one instance across the process. The static
 * accessors go through Init, which reads the asset again only after Reset or when the engine's
 * data directory differs from the one last tried. A successful load passes through Check, which
 * fills in empty names and rebuilds the index labels.
 */
#include "core/rsc_db.h"

#include "core/catalogue_reader.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace ZORV {

namespace {
std::string CurrentDataDir() {
    engine::Engine* eng = engine::Engine::Current();
    return eng ? eng->loader().dataDir().string() : std::string("data");
}
} // namespace

void Rsc_DB::Check(const std::string& source) {
    if (rscList.empty()) {
        CatalogueWarning(source, "rscList", "empty; the game needs at least the money resource");
    }
    // Names are repaired before labels are built from them: a nameless entry 2 becomes "Resource
    // 2" and its label "2 - Resource 2".
    for (size_t i = 0; i < rscList.size(); ++i) {
        if (rscList[i].name.empty()) {
            rscList[i].name = "Resource " + std::to_string(i);
            CatalogueWarning(source, "rscList[" + std::to_string(i) + "].name",
                             "empty; named \"" + rscList[i].name + "\"");
        }
    }
    // Check can run again on the same object, so the old labels go first or they would double.
    rsclb.clear();
    for (size_t i = 0; i < rscList.size(); ++i) {
        rsclb.push_back(std::to_string(i) + " - " + rscList[i].name);
    }
}

// Builds a separate catalogue without touching the shared instance. The caller owns it, and null
// means the text could not be read.
std::unique_ptr<Rsc_DB> Rsc_DB::LoadText(const std::string& text, const std::string& source) {
    auto db = std::make_unique<Rsc_DB>();
    CatalogueRead r = ReadCatalogueText(text, source, [&](engine::FieldVisitor& v) {
        v.Field("rscList", db->rscList);
        v.Field("copiedFromOldDB", db->copiedFromOldDB);
    });
    if (!r.ok) {
        engine::LogWarning(source, ": ", r.error);
        return nullptr;
    }
    db->Check(source);
    return db;
}

std::unique_ptr<Rsc_DB> Rsc_DB::LoadDB() {
    auto db = std::make_unique<Rsc_DB>();
    CatalogueRead r = ReadCatalogueAsset(kAsset, [&](engine::FieldVisitor& v) {
        v.Field("rscList", db->rscList);
        v.Field("copiedFromOldDB", db->copiedFromOldDB);
    });
    if (!r.ok) {
        engine::LogError(kAsset, ": catalogue missing or unreadable: ", r.error);
        return nullptr;
    }
    db->Check(kAsset);
    return db;
}

Rsc_DB* Rsc_DB::Init() {
    std::string dir = CurrentDataDir();
    // A failed load is remembered for its directory too, so a missing catalogue is read and logged
    // once instead of on every query.
    if ((instance || failed) && loadedDir == dir) {
        return instance.get();
    }
    loadedDir = dir;
    // This destroys the previous instance, so pointers from Init or GetList must not be held
    // across a directory change or Reset.
    instance = LoadDB();
    failed = !instance;
    return instance.get();
}

std::vector<RscItem>* Rsc_DB::GetList() {
    Rsc_DB* db = Init();
    return db ? &db->rscList : nullptr;
}

int Rsc_DB::GetCount() {
    Rsc_DB* db = Init();
    return db ? int(db->rscList.size()) : 0;
}

std::string Rsc_DB::GetName(int idx) {
    Rsc_DB* db = Init();
    if (!db || idx < 0 || size_t(idx) >= db->rscList.size()) {
        return "";
    }
    return db->rscList[size_t(idx)].name;
}

std::string Rsc_DB::GetIcon(int idx) {
    Rsc_DB* db = Init();
    if (!db || idx < 0 || size_t(idx) >= db->rscList.size()) {
        return "";
    }
    return db->rscList[size_t(idx)].icon;
}

void Rsc_DB::UpdateLabel() {
    if (Rsc_DB* db = Init()) {
        db->Check(kAsset);
    }
}

bool Rsc_DB::UpdatedToPost_2018_3() {
    Rsc_DB* db = Init();
    return db && db->copiedFromOldDB;
}

void Rsc_DB::CopyFromOldDB() {
    Rsc_DB* db = Init();
    if (!db) {
        return;
    }
    const std::string old = std::string(kAsset) + "_Obsolete";
    // The older list is read into a temporary, so a read that fails part-way cannot damage the
    // live one.
    Rsc_DB from;
    CatalogueRead r =
        ReadCatalogueAsset(old, [&](engine::FieldVisitor& v) { v.Field("rscList", from.rscList); });
    if (!r.ok) {
        engine::LogWarning(kAsset, ": cannot copy from the older catalogue: ", r.error);
        return;
    }
    db->rscList = std::move(from.rscList);
    db->copiedFromOldDB = true;
    db->Check(kAsset);
}

void Rsc_DB::Reset() {
    instance.reset();
    loadedDir.clear();
    failed = false;
}

} // namespace ZORV
