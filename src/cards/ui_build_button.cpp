/*
 * Fills the scene's card hand from the tower manager's buildable list and deals it once the base
 * tower stands. Awake publishes the panel and its hand, OnEnable subscribes to new towers, and
 * Start builds the cards and looks for a base placed earlier. Both routes to the deal meet in
 * OnNewTower. The hand's buildableList and buildButtons run in parallel, so one index means the
 * same card in both.
 */
#include "cards/ui_build_button.h"

#include "cards/card_hooks.h"
#include "economy/tower_manager.h"
#include "platform/engine/fields.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_widgets.h"
#include "units/unit_tower.h"
#include "core/zorv.h"

namespace ZORV {

void UIBuildButton::VisitFields(engine::FieldVisitor& v) {
    v.Field("parent_y", parent_y);
}

void UIBuildButton::Awake() {
    instance.Set(this);
    CardHand::instance = &hand;
    // A fading panel: its alpha lives on a canvas group of its own.
    if (!gameObject().GetComponent<engine::CanvasGroup>()) {
        gameObject().AddComponent<engine::CanvasGroup>();
    }
    hand.stop_dnd_deferred = [this](bool ok) { hand.stop_dnd(ok); };
}

void UIBuildButton::OnEnable() {
    newTowerSub_.Set(ZORV::onNewTowerE, [this](UnitTower* t) { OnNewTower(t); });
}

void UIBuildButton::OnDisable() {
    newTowerSub_.Reset();
}

void UIBuildButton::Start() {
    BuildCards();
    UpdateBuildableStatus();
    // The drag-and-drop hands are on view from the start.
    if (engine::CanvasGroup* g = gameObject().GetComponent<engine::CanvasGroup>()) {
        g->alpha = 1;
    }
    gameObject().SetActive(true);
    // The base may have been placed before this panel listened.
    if (!hand.is_card_inited && !hand.is_animation_running) {
        for (UnitTower* t : TowerManager::GetActiveTowerList()) {
            if (t && t->name() == "Tower_Block_base") {
                OnNewTower(t);
                break;
            }
        }
    }
}

void UIBuildButton::OnDestroy() {
    instance.Release(this);
    // Another panel's Awake may already have pointed this at its own hand, and that pointer must
    // survive.
    if (CardHand::instance == &hand) {
        CardHand::instance = nullptr;
    }
}

void UIBuildButton::Show(bool /*instant*/) {
    if (UIBuildButton* b = instance.get()) {
        if (CardHooks::fade_panel) {
            CardHooks::fade_panel(&b->gameObject(), true, false);
        } else {
            b->gameObject().SetActive(true);
        }
    }
}

void UIBuildButton::Hide(bool instant) {
    UIBuildButton* b = instance.get();
    // A panel that is already inactive is left alone, so no fade-out is started on it.
    if (!b || !b->gameObject().activeSelf()) {
        return;
    }
    if (CardHooks::fade_panel) {
        CardHooks::fade_panel(&b->gameObject(), false, instant);
    } else {
        b->gameObject().SetActive(false);
    }
}

CardHand* UIBuildButton::Hand() {
    UIBuildButton* b = instance.get();
    return b ? &b->hand : nullptr;
}

void UIBuildButton::BuildCards() {
    // Start and OnNewTower both call this; a filled list means the cards exist, and a second pass
    // would add each of them again.
    if (!hand.buildableList.empty()) {
        return;
    }
    const std::vector<UnitTower*> list = TowerManager::GetBuildableList();
    for (UnitTower* t : list) {
        // A null prototype still gets a blank card, so later cards keep the same index as in the
        // tower manager's list.
        CardProto p;
        if (t) {
            p.unitName = t->unitName;
            p.is_enemy = t->is_enemy();
            p.is_resource = t->IsResource();
            p.prefabID = t->prefabID;
            p.tower = t;
        }
        hand.buildableList.push_back(std::move(p));
        hand.buildButtons.emplace_back();
    }
    RefreshCosts();
}

void UIBuildButton::RefreshCosts() {
    static std::vector<float> cost;
    for (CardProto& p : hand.buildableList) {
        if (p.tower) {
            p.tower->GetCost(cost);
            // Only the first cost entry reaches the card, and an empty list counts as 0. Cards
            // without a prototype keep the cost they had.
            p.cost = cost.empty() ? 0 : cost[0];
        }
    }
}

void UIBuildButton::UpdateBuildableStatus() {
    for (size_t i = 0; i < hand.buildableList.size() && i < hand.buildButtons.size(); ++i) {
        const UnitTower* t = hand.buildableList[i].tower;
        hand.buildButtons[i].interactable = !t || TowerManager::CheckTowerCounterLimit(t->prefabID, t->limitInScene);
    }
}

void UIBuildButton::OnNewTower(UnitTower* tower) {
    UpdateBuildableStatus();
    // Later towers only refresh the limits above: the two flags keep the hands from being dealt
    // again.
    if (!tower || tower->name() != "Tower_Block_base" || hand.is_card_inited || hand.is_animation_running) {
        return;
    }
    BuildCards();
    const float w = float(engine::Screen::width), h = float(engine::Screen::height);
    // The canvas is 1366 units wide and its height follows the screen's shape: 1920 x 1080 gives
    // 1366 * 1080 / 1920, about 768.4. A width of 0 falls back to 768 instead of dividing by it.
    hand.canvas = {1366.f, w > 0 ? 1366.f * h / w : 768.f};
    hand.parent_y = parent_y;
    hand.setup_slots();
    // BuildCards may have made the buttons only just now, after the first status pass found none,
    // so the limits are applied again.
    UpdateBuildableStatus();
}

} // namespace ZORV
