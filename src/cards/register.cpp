/*
 * Registers the card panel component and assigns three hooks through which other subsystems reach
 * the card hand. Each hook looks the panel up when it is called, so it follows the scene's current
 * panel and copes with there being none.
 */
#include "cards/register.h"

#include "cards/ui_build_button.h"
#include "economy/economy_hooks.h"
#include "economy/enemy_purchase.h"
#include "economy/tower_manager.h"
#include "platform/engine/scene.h"
#include "units/battle_hooks.h"

namespace ZORV {

void RegisterCardComponents(engine::ComponentRegistry& r) {
    r.Register<UIBuildButton>();
    TowerManagerHooks::anim_processing = [] {
        if (CardHand* h = UIBuildButton::Hand()) {
            h->anim_processing();
        } else {
            TowerManager::is_need_to_process_animation = false;
        }
    };
    // A scene without a card panel still gives the enemy its attempt.
    EconomyHooks::update_availability_to_buy = [](int cash) {
        UIBuildButton* b = UIBuildButton::instance.get();
        if (!b) {
            EnemyPurchase::try_to_enemy_buy();
            return;
        }
        // The records take the prototypes' present costs first, so the hand refreshes its cards
        // from up-to-date numbers.
        b->RefreshCosts();
        b->hand.update_availability_to_buy(cash);
    };
    BattleHooks::addHandSlot = [] {
        if (CardHand* h = UIBuildButton::Hand()) {
            h->update_available_cards();
        }
    };
}

} // namespace ZORV
