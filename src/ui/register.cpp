#include "ui/register.h"

#include "core/game_control.h"
#include "economy/enemy_purchase.h"
#include "economy/tower_manager.h"
#include "platform/engine/scene.h"
#include "presentation/camera_control.h"
#include "ui/click_build.h"
#include "ui/ui_control.h"
#include "ui/ui_dnd_status_overlay.h"
#include "ui/ui_object.h"
#include "ui/ui_screen.h"
#include "ui/ui_tooltip.h"
#include "waves/wave_hooks.h"
#include "ui/ui_tower_select.h"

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
}

} // namespace ZORV
