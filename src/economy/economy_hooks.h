#pragma once
// What the money logic needs from parts of the game built on top of it: the level-start popup's
// interaction flag, the card hand's affordability refresh and the tower manager's list of towers. Those
// parts plug themselves in here when they register; an empty hook gives the answer noted beside it, so
// the money logic also runs in scenes without them.
#include <functional>
#include <vector>

namespace ZORV {

class UnitTower;

struct EconomyHooks {
    EconomyHooks() = delete;

    // lvl_scr.is_interact_available: the player may act. Empty: true (a scene without the level-start
    // popup accepts actions at once).
    static inline std::function<bool()> is_interact_available;
    // UIBuildButton.update_availability_to_buy(cash): re-dims the player's cards, then makes one purchase
    // attempt for the computer opponent. The economy's registration installs the attempt alone when
    // nothing else was installed. Empty: nothing.
    static inline std::function<void(int cash)> update_availability_to_buy;
    // The tower manager's active towers in list order. Empty: the active towers of the scene in the order
    // they became active.
    static inline std::function<void(std::vector<UnitTower*>& out)> active_towers;

    static bool IsInteractAvailable() { return !is_interact_available || is_interact_available(); }
    static void UpdateAvailabilityToBuy(int cash) {
        if (update_availability_to_buy) {
            update_availability_to_buy(cash);
        }
    }
    // Fills `out` (cleared first) with the active towers.
    static void ActiveTowers(std::vector<UnitTower*>& out);
    static void Clear();
};

} // namespace ZORV
