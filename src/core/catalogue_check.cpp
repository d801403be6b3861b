#include "core/catalogue_check.h"

#include "core/catalogue_reader.h"
#include "core/item_db.h"
#include "core/rsc_db.h"

namespace ZORV {

std::string CheckRequiredCatalogues() {
    static const char* const kRequired[] = {"DB/TowerDB", "DB/CreepDB",  "DB/AbilityDB",
                                            "DB/PerkDB",  "DB/EffectDB", "DB/RscDB"};
    std::string problems;
    for (const char* asset : kRequired) {
        // Only whether the asset is there and an object; its contents are checked by its own catalogue.
        CatalogueRead r = ReadCatalogueAsset(
            asset, [](engine::FieldVisitor&) {}, false);
        if (!r.ok) {
            problems += problems.empty() ? "" : "; ";
            problems += std::string(asset) + " (" + r.error + ")";
        }
    }
    if (!problems.empty()) {
        return "the game data is incomplete, missing or unreadable: " + problems;
    }
    Rsc_DB::Init();
    Effect_DB::Init();
    Perk_DB::Init();
    Ability_DB::Init();
    return "";
}

} // namespace ZORV
