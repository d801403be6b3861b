/*
 * Loads the armour and damage type lists and looks up the factor of one against the other. Both
 * loaders run Check before they hand a table out, so each armour starts with one factor per damage
 * type, none of them negative, and labels that match the lists. DamageTableSlot keeps the result
 * for one data directory, a failed load included.
 */
#include "core/damage_table_db.h"

#include "core/catalogue_reader.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace ZORV {

namespace {
// The returned function holds a reference to `db`, so the table must outlive the read. Sharing it
// keeps both loaders on the same field names.
auto Fields(DamageTableAsset& db) {
    return [&db](engine::FieldVisitor& v) {
        v.Field("armorTypeList", db.armorTypeList);
        v.Field("damageTypeList", db.damageTypeList);
        v.Field("copiedFromOldDB", db.copiedFromOldDB);
    };
}
} // namespace

void DamageTableAsset::Check(const std::string& source) {
    const size_t n = damageTypeList.size();
    for (size_t i = 0; i < armorTypeList.size(); ++i) {
        db::ArmorType& a = armorTypeList[i];
        std::string where = "armorTypeList[" + std::to_string(i) + "] \"" + a.name + "\".modifiers";
        if (a.modifiers.size() != n) {
            CatalogueWarning(source, where,
                             std::to_string(a.modifiers.size()) + " factors for " + std::to_string(n) +
                                 " damage types; missing ones are 1, extra ones dropped");
            // With three damage types, factors {0.5, 2} become {0.5, 2, 1}, and a fourth factor
            // would be cut off. The loop below relies on there being exactly n.
            a.modifiers.resize(n, 1.0f);
        }
        for (size_t j = 0; j < n; ++j) {
            if (a.modifiers[j] < 0) {
                CatalogueWarning(source, where + "[" + std::to_string(j) + "]", "negative factor; set to 0");
                a.modifiers[j] = 0;
            }
        }
    }
    UpdateLabel();
}

// Rebuilds both label lists from nothing, as "0 - name", so it has to be called again whenever a
// type list changes.
void DamageTableAsset::UpdateLabel() {
    armorlb.clear();
    damagelb.clear();
    for (size_t i = 0; i < armorTypeList.size(); ++i) {
        armorlb.push_back(std::to_string(i) + " - " + armorTypeList[i].name);
    }
    for (size_t i = 0; i < damageTypeList.size(); ++i) {
        damagelb.push_back(std::to_string(i) + " - " + damageTypeList[i].name);
    }
}

float DamageTableAsset::GetModifier(int armorType, int damageType) const {
    if (armorType < 0 || size_t(armorType) >= armorTypeList.size()) {
        return 1;
    }
    const auto& m = armorTypeList[size_t(armorType)].modifiers;
    // The bound is the armour's own row, not the damage type list, so a row that is too short also
    // yields 1.
    if (damageType < 0 || size_t(damageType) >= m.size()) {
        return 1;
    }
    return m[size_t(damageType)];
}

std::unique_ptr<DamageTableAsset> DamageTableAsset::LoadText(const std::string& text,
                                                             const std::string& source) {
    auto db = std::make_unique<DamageTableAsset>();
    CatalogueRead r = ReadCatalogueText(text, source, Fields(*db));
    if (!r.ok) {
        engine::LogWarning(source, ": ", r.error);
        return nullptr;
    }
    db->Check(source);
    return db;
}

std::unique_ptr<DamageTableAsset> DamageTableAsset::Load(const std::string& asset) {
    auto db = std::make_unique<DamageTableAsset>();
    CatalogueRead r = ReadCatalogueAsset(asset, Fields(*db));
    if (!r.ok) {
        engine::LogWarning(asset, ": ", r.error);
        return nullptr;
    }
    db->Check(asset);
    return db;
}

DamageTableAsset* DamageTableSlot::Init(const char* asset) {
    engine::Engine* eng = engine::Engine::Current();
    std::string dir = eng ? eng->loader().dataDir().string() : std::string("data");
    // A failed load counts as done too, so a missing table is neither read nor warned about again
    // until Reset or a change of data directory. The asset name is not compared, so a slot must
    // serve one asset only.
    if ((instance || failed) && loadedDir == dir) {
        return instance.get();
    }
    loadedDir = dir;
    instance = DamageTableAsset::Load(asset);
    failed = !instance;
    return instance.get();
}

} // namespace ZORV
