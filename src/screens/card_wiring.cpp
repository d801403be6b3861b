#include "screens/card_wiring.h"

#include <algorithm>
#include <string>
#include <vector>

#include "cards/card_hand.h"
#include "cards/card_hooks.h"
#include "cards/ui_build_button.h"
#include "core/game_control.h"
#include "economy/enemy_panel.h"
#include "economy/range_indicator.h"
#include "economy/tower_manager.h"
#include "map/build_platform.h"
#include "platform/engine/log.h"
#include "platform/render/camera.h"
#include "ui/apply_command.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/ui/ui_widgets.h"
#include "presentation/camera_control.h"
#include "screens/ui_hud.h"
#include "screens/ui_hud_button.h"
#include "ui/command_runner.h"
#include "ui/player_command.h"
#include "ui/ui.h"
#include "ui/ui_dnd_status_overlay.h"
#include "ui/ui_screen.h"
#include "ui/ui_tower_select.h"

namespace ZORV {

namespace {

void Nudge(engine::GameObject* o, engine::Vec2 step) {
    if (engine::RectTransform* rt = o ? o->GetComponent<engine::RectTransform>() : nullptr) {
        rt->anchoredPosition = rt->anchoredPosition + step;
    }
}

// The counters and the buttons beside them travel with the first card of a lowering or raising; the help
// button and the next-wave button keep their places.
void MoveHud(engine::Vec2 step) {
    if (UIHUD* hud = UIHUD::instance.get()) {
        Nudge(&hud->gameObject(), step);
    }
    if (UIHUDButton* b = UIHUDButton::instance.get()) {
        for (const HudItem* item : {&b->buttonFF, &b->buttonMode, &b->buttonPause, &b->buttonMenu}) {
            Nudge(item->root(), step);
        }
    }
}

float HelpButtonX() {
    UIHUDButton* b = UIHUDButton::instance.get();
    engine::GameObject* o = b ? b->buttonHelp.root() : nullptr;
    engine::RectTransform* rt = o ? o->GetComponent<engine::RectTransform>() : nullptr;
    // Without a help button the countdown never finds one to show.
    return rt ? rt->anchoredPosition.x : 0.f;
}

void Analytics(const char* name, const char* key, const std::string& value) {
    engine::Engine* eng = engine::Engine::Current();
    if (!eng) {
        return;
    }
    engine::AnalyticsParams params{{key, value}};
    params.emplace_back("current_lvl", GameControl::current_lvl);
    params.emplace_back("tutorial_step", GameControl::tutorial_step);
    eng->analytics().CustomEvent(name, std::move(params));
}

// The camera ends a drag whose tower is gone while the hands are still down. It goes out as the same
// cancel a right click sends, so a recording carries it and its replay needs no camera to repeat it.
void CancelCardDrag(bool /*success*/) {
    CardHand* hand = UIBuildButton::Hand();
    if (!hand || !hand->is_dnd_in_progress || hand->last_dnd_card < 0) {
        return;
    }
    PlayerCommand c;
    c.action = CommandAction::Card;
    c.card = hand->last_dnd_card;
    c.rightHand = CardHand::is_hand_card(Hand::Right, c.card);
    c.cancel = true;
    SendPlayerCommand(std::move(c));
}

// The cells nearest the middle of the view where the dragged card's building may be dropped, in window
// pixels (origin top left), off the cards and the HUD. For tools that drive the window.
void TellDropCells(int card) {
    CardHand* hand = UIBuildButton::Hand();
    engine::Camera* cam = engine::Camera::main();
    if (!hand || !cam || card < 0 || card >= int(hand->buildableList.size())) {
        return;
    }
    UnitTower* proto = hand->buildableList[size_t(card)].tower;
    if (!proto) {
        return;
    }
    const float w = float(engine::Screen::width), h = float(engine::Screen::height);
    const UIBuildButton* panel = UIBuildButton::instance.get();
    struct Cell {
        float d;
        std::string name;
        int x, y;
    };
    std::vector<Cell> cells;
    std::vector<BuildPlatform*> platforms;
    for (const auto* list : {&TowerManager::platform_list, &TowerManager::platform_list_top,
                             &TowerManager::platform_list_bottom}) {
        for (const engine::Ref<BuildPlatform>& ref : *list) {
            if (ref.get() && std::find(platforms.begin(), platforms.end(), ref.get()) == platforms.end()) {
                platforms.push_back(ref.get());
            }
        }
    }
    for (BuildPlatform* p : platforms) {
        for (int node = 0; node < int(p->GetNodeGraph().size()); ++node) {
            if (!NodeHasRoom(p, node, proto->IsResource())) {
                continue;
            }
            const SelectInfo s = TowerManager::NodeAnswer(p, node);
            if (!s.HasValidPoint() || !s.AvailableForBuild() || !s.CanBuildTower(proto->prefabID)) {
                continue;
            }
            const engine::Vec3 at = cam->WorldToScreenPoint(s.GetPos());
            const float top = h - at.y;
            // Not under a card, the HUD or the map button, nor at a scrolling edge.
            if (at.z <= 0 || at.x < 0.15f * w || at.x > 0.85f * w || top < 0.12f * h || top > h - 30 ||
                (panel && panel->CardAt({at.x, at.y}) >= 0)) {
                continue;
            }
            const float dx = at.x - 0.5f * w, dy = top - 0.4f * h;
            cells.push_back({dx * dx + dy * dy, p->name() + "/" + std::to_string(node), int(at.x), int(top)});
        }
    }
    std::sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return a.d < b.d; });
    engine::LogInfo("card drag: the view rests, ", cells.size(), " free cells on view for card ", card);
    for (size_t i = 0; i < cells.size() && i < 3; ++i) {
        engine::LogInfo("card drag: free cell ", cells[i].name, " at window ", cells[i].x, " ", cells[i].y);
    }
}

// The drag label and the range ring follow the tower under the pointer in the window; a replay has no
// pointer and no such tower, so what they last showed stays out of the game's state.
void KeepDragViewOutOfState() {
    if (RangeIndicator* ring = RangeIndicator::instance.get()) {
        ring->gameObject().SetViewOnly(true);
    }
    if (UIDnDStatusOverlay* label = UIDnDStatusOverlay::instance.get()) {
        if (engine::GameObject* o = label->dndLabelObj.get()) {
            o->SetViewOnly(true);
        }
    }
}

// The card panel fades as a UIScreen does, through the same fade routine.
void FadeCardPanel(engine::GameObject* panel, bool show, bool instant) {
    engine::CanvasGroup* g = panel ? panel->GetComponent<engine::CanvasGroup>() : nullptr;
    if (!g) {
        return;
    }
    if (show) {
        g->interactable = true;
        g->blocksRaycasts = true;
        UI::FadeIn(g, UIScreen::kFadeDuration, panel);
    } else if (instant) {
        UI::Fade(g, 0, 0, 0);
        panel->SetActive(false);
    } else {
        UI::FadeOut(g, UIScreen::kFadeDuration, panel);
    }
}

} // namespace

void InstallCardWiring() {
    CardHooks::move_hud = MoveHud;
    CardHooks::show_drag_preview = [](UnitTower* prototype) {
        KeepDragViewOutOfState();
        if (prototype) {
            UITowerSelect::Show(prototype, false);
        }
    };
    CardHooks::hide_panel = [] { UITowerSelect::Hide(false); };
    // The flight is the map switch's own path (the rig's screen moves), and it runs inside the card
    // command that takes the card up, so a replay switches the map at the same step.
    CardHooks::fly_camera_to_map = [](bool own, std::function<void()> done) {
        if (own) {
            CameraControl::move_to_towers_screen(true, std::move(done));
        } else {
            CameraControl::move_to_attack_screen(true, std::move(done));
        }
    };
    CardHooks::set_screen_scroll = [](bool on) {
        on ? CameraControl::enable_screen_scroll() : CameraControl::disable_screen_scroll();
    };
    CardHooks::set_pause_mode = [] { UIHUDButton::set_pause_mode(); };
    CardHooks::set_play_mode = [] { UIHUDButton::set_play_mode(); };
    CardHooks::help_button_x = HelpButtonX;
    CardHooks::help_button_activate = [] { UIHUDButton::button_help_activate(); };
    CardHooks::analytics = Analytics;
    CardHooks::enemy_side = [] { return enemy_panel::is_enemy_mode_avaiable(); };
    CardHooks::drag_view_settled = TellDropCells;
    CardHooks::fade_panel = FadeCardPanel;

    CameraControlHooks::cardsInNormalPosition = [] { return CardHand::is_cards_in_normal_position; };
    CameraControlHooks::stopCardDrag = CancelCardDrag;
    CameraControlHooks::hideTowerPanel = [] { UITowerSelect::Hide(false); };
}

} // namespace ZORV
