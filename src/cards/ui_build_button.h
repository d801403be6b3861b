#pragma once
// The level's card panel: one card per buildable prototype of the tower manager, dealt into the two hands
// once the player's base tower stands. It steps the card animation for the tower manager, refreshes the
// dimming for the money manager (and so drives the enemy's purchases), and grows the hands when the base
// finishes an upgrade. The card widgets are drawn from its card records.
#include "cards/card_hand.h"
#include "core/event.h"
#include "platform/engine/component.h"
#include "platform/engine/singleton.h"

namespace ZORV {

class UIBuildButton : public engine::Component {
    ZORV_COMPONENT(UIBuildButton)
public:
    int parent_y = 150;

    CardHand hand;
    static inline engine::Singleton<UIBuildButton> instance;

    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override;

    // Reads the tower manager's buildable list into the card records (once per scene).
    void BuildCards();
    void OnNewTower(UnitTower* tower);
    // The prototypes' current money costs into the card records (perks may change them).
    void RefreshCosts();

    // The scene's card hand; null without a card panel.
    static CardHand* Hand();

private:
    Subscription<UnitTower*> newTowerSub_;
};

} // namespace ZORV
