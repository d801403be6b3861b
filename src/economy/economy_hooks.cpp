/*
 * Lists towers through the installed hook or, without one, from the unit registry, and resets the
 * hooks to empty.
 */
#include "economy/economy_hooks.h"

#include "units/unit.h"
#include "units/unit_registry.h"
#include "units/unit_tower.h"

namespace ZORV {

void EconomyHooks::ActiveTowers(std::vector<UnitTower*>& out) {
    out.clear();
    if (active_towers) {
        active_towers(out);
        return;
    }
    for (Unit* u : UnitRegistry::Towers()) {
        // Null entries and units whose GetTower gives null are skipped.
        if (UnitTower* t = u ? u->GetTower() : nullptr) {
            out.push_back(t);
        }
    }
}

void EconomyHooks::Clear() {
    is_interact_available = {};
    update_availability_to_buy = {};
    active_towers = {};
}

} // namespace ZORV
