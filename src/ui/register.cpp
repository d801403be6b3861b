#include "ui/register.h"

#include "cards/card_hooks.h"
#include "cards/ui_build_button.h"
#include "core/game_control.h"
#include "economy/enemy_purchase.h"
#include "economy/tower_manager.h"
#include "map/build_platform.h"
#include "platform/engine/scene.h"
#include "presentation/camera_control.h"
#include "ui/apply_command.h"
#include "ui/click_build.h"
#include "ui/command_runner.h"
#include "ui/ui_control.h"
#include "ui/ui_dnd_status_overlay.h"
#include "ui/ui_object.h"
#include "ui/ui_screen.h"
#include "ui/ui_tooltip.h"
#include "ui/ui_tower_select.h"
#include "waves/wave_hooks.h"

namespace ZORV {

namespace {

// The camera rig sits below the economy and the waves: they read the map on view and move the cameras
// through their hooks, and the rig asks them about drags and the enemy side through its own.
void InstallCameraHooks() {
    TowerManagerHooks::is_in_towers_mode = [] { return CameraControl::IsInTowersMode(); };
    WaveHooks::isInTowersMode = [] { return CameraControl::IsInTowersMode(); };
    TowerManagerHooks::render_cam_to = [](engine::Vec3 p) { CameraControl::AimRenderCam(p); };
    TowerManagerHooks::scroll_camera = [](engine::Vec3 d) { CameraControl::Scroll(d); };
    EnemyPurchase::render_cam2_to = [](engine::Vec3 p) { CameraControl::set_new_render_cam2(p); };
    CameraControlHooks::enemyMode = [] { return WaveHooks::EnemyMode(); };
    CameraControlHooks::towerDragged = [] { return TowerManager::InDragNDropPhase(); };
    GameControlHooks& h = GameControl::hooks;
    h.tutorialSkipped = [prev = h.tutorialSkipped] {
        CameraControl::enable_screen_scroll();
        CameraControl::is_autozoom = false;
        if (prev) {
            prev();
        }
    };
}

// The card drag in the window starts and ends in card commands (taken up; built, refused or called off),
// so a recording replays the pause, the money check, the hands and the build.
void InstallCardDragCommands() {
    CardHooks::take_card = [](int card) {
        PlayerCommand c;
        c.action = CommandAction::Card;
        c.card = card;
        c.rightHand = CardHand::is_hand_card(Hand::Right, card);
        c.take = true;
        SendPlayerCommand(std::move(c));
    };
    TowerManagerHooks::drop_card = [](const std::optional<SelectInfo>& spot, bool cancel) {
        CardHand* hand = UIBuildButton::Hand();
        if (!hand || !hand->is_dnd_in_progress || hand->last_dnd_card < 0) {
            return;
        }
        PlayerCommand c;
        c.action = CommandAction::Card;
        c.card = hand->last_dnd_card;
        c.rightHand = CardHand::is_hand_card(Hand::Right, c.card);
        c.cancel = cancel;
        BuildPlatform* p = spot ? spot->platform.get() : nullptr;
        if (!cancel && p) {
            if (FindPlatform(p->name()) == p) {
                c.platform = p->name();
                c.node = spot->nodeID;
            } else {
                c.point = spot->GetPos();
            }
        }
        SendPlayerCommand(std::move(c));
    };
}

} // namespace

void RegisterGameUiComponents(engine::ComponentRegistry& r) {
    r.Register<ClickBuild>();
    r.Register<UIDnDStatusOverlay>();
    r.Register<UITowerSelect>();
    r.Register<UIControl>();
    r.Register<UIScreen>();
    r.Register<UIItemCallback>();
    r.Register<UITooltip>();
    InstallCameraHooks();
    InstallCardDragCommands();
}

} // namespace ZORV
