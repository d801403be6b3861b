/*
 * Brings a caller's engine to a running level for benchmarks, reporting failure as text and
 * success as an empty string. StartLevel goes first, because OpenPanelOnBase looks up the base
 * tower in the world it loaded. Both play whole frames before they return, so the caller's timing
 * can begin after that work.
 */
#include "level_setup.h"

#include "core/catalogue_check.h"
#include "core/game_control.h"
#include "platform/engine/engine.h"
#include "platform/engine/world.h"
#include "screens/register.h"
#include "ui/ui_tower_select.h"
#include "units/unit_tower.h"

namespace bench {

std::filesystem::path DataDir() {
    return std::filesystem::path(ZORV_SOURCE_DIR) / "data";
}

engine::EngineOptions LevelOptions() {
    engine::EngineOptions o;
    o.dataDir = DataDir();
    return o;
}

std::string StartLevel(engine::Engine& eng, int level) {
    ZORV::RegisterGameComponents(eng.registry());
    if (std::string missing = ZORV::CheckRequiredCatalogues(); !missing.empty()) {
        return missing;
    }
    ZORV::GameControl::SetStartLevelOverride(level);
    if (!eng.LoadScene("Level")) {
        return "Level scene missing";
    }
    for (int i = 0; i < 200; ++i) {
        eng.Frame();
    }
    return {};
}

std::string OpenPanelOnBase(engine::Engine& eng) {
    // Stays null both when no object has that name and when the object carries no UnitTower, so
    // one check covers both.
    ZORV::UnitTower* base = nullptr;
    if (engine::GameObject* o = eng.world().FindObject("Tower_Block_base")) {
        base = o->GetComponent<ZORV::UnitTower>();
    }
    if (!base) {
        return "no player base";
    }
    ZORV::UITowerSelect::Show(base, true);
    // Asks the panel itself whether it opened, before any frames are spent on its fade-in.
    if (!ZORV::UITowerSelect::IsShowing()) {
        return "the panel did not open";
    }
    for (int i = 0; i < 30; ++i) {
        eng.Frame();
    }
    return {};
}

} // namespace bench
