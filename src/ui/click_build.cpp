/*
 * Turns clicks and key presses into player commands and hands them to SendPlayerCommand. Update
 * pairs a press with its release across frames through pressed_ and pressPos_, then reads the keys
 * unless a UI field has focus. CommandForClick and CommandForSelected only fill in a command and
 * return whether there is one to send. While hudOwnsGameKeys is set, N, Tab, F, P and Space are
 * left alone, but S and U still work.
 */
#include "ui/click_build.h"

#include <cmath>

#include "core/game_control.h"
#include "core/text_localization.h"
#include "core/zorv.h"
#include "economy/select_control.h"
#include "economy/tower_manager.h"
#include "map/build_platform.h"
#include "platform/render/camera.h"
#include "platform/engine/engine.h"
#include "platform/physics/queries.h"
#include "platform/ui/ui_events.h"
#include "platform/engine/world.h"
#include "ui/apply_command.h"
#include "ui/command_runner.h"
#include "ui/ui_control.h"
#include "ui/ui_hooks.h"
#include "units/unit_tower.h"

namespace ZORV {

namespace {

// The key list has no N or U; their typed characters stand in.
bool Typed(const engine::Input& in, char lower) {
    const std::string& t = in.typedText();
    // Matches either case, so Shift or Caps Lock makes no difference: 'n' - 'a' + 'A' is 'N'. The
    // argument must be a lower-case letter.
    return t.find(lower) != std::string::npos || t.find(char(lower - 'a' + 'A')) != std::string::npos;
}

} // namespace

void ClickBuild::VisitFields(engine::FieldVisitor& v) {
    v.Field("clickSlop", clickSlop);
}

void ClickBuild::Awake() {
    instance.Claim(this);
}

void ClickBuild::OnDestroy() {
    instance.Release(this);
}

bool ClickBuild::CommandForSelected(CommandAction action, PlayerCommand& out) {
    Unit* u = SelectControl::GetSelectedUnit();
    UnitTower* t = u ? u->GetTower() : nullptr;
    if (!t || t->isPreview || t->is_enemy()) {
        return false;
    }
    out = PlayerCommand{};
    out.action = action;
    SetCommandTarget(out, t);
    return true;
}

bool ClickBuild::CommandForClick(engine::Vec2 screen, PlayerCommand& out) {
    engine::Camera* cam = engine::Camera::main();
    // The input-mode controller's presses select and clear already; a click adds nothing to them.
    if (!cam || !TowerManager::instance || UIControl::instance) {
        return false;
    }
    // Until a target is set, this Select stands for clearing the selection, which is what the last
    // return sends.
    out = PlayerCommand{};
    out.action = CommandAction::Select;
    const engine::Ray ray = cam->ScreenPointToRay(screen);
    engine::Hit hit;
    if (engine::Physics::Raycast(ray.origin, ray.direction, 1e6f, 1u << ZORV::GetLayerTower(), &hit) &&
        hit.object) {
        // The collider may sit on a child of the tower, so its parents are searched as well. A
        // preview falls through to the cell lookup.
        if (UnitTower* t = hit.object->GetComponentInParent<UnitTower>(); t && !t->isPreview) {
            SetCommandTarget(out, t);
            return true;
        }
    }
    const SelectInfo s = TowerManager::GetSelectInfo(engine::Vec3{screen.x, screen.y, 0}, 0, 0);
    if (BuildPlatform* p = s.platform.get(); s.HasValidPoint() && p && TowerAt(CommandTarget{p, s.nodeID})) {
        SetCommandTarget(out, p, s.nodeID);
        return true;
    }
    // Open ground or a free cell: building is the cards' drag, so the click only lets the selection go.
    return SelectControl::GetSelectedUnit() != nullptr;
}

void ClickBuild::Update() {
    engine::Engine* eng = engine::Engine::Current();
    if (!eng) {
        return;
    }
    const engine::Input& in = eng->input();
    // A press that starts over a widget belongs to the widget, and so does its release.
    if (in.GetMouseButtonDown(0)) {
        pressed_ = !in.pointerOverUI();
        pressPos_ = in.mousePosition();
    }
    if (in.GetMouseButtonUp(0) && pressed_) {
        // Cleared before the checks, so a press that turned out to be a drag cannot pair with a
        // later release. Squares are compared: at a slop of 8, a move of (5, 6) gives 61 against
        // 64 and is a click, (6, 6) gives 72 and is not.
        pressed_ = false;
        const engine::Vec2 d = in.mousePosition() - pressPos_;
        PlayerCommand c;
        if (!in.pointerOverUI() && !TowerManager::InDragNDropPhase() &&
            d.x * d.x + d.y * d.y <= clickSlop * clickSlop && CommandForClick(in.mousePosition(), c)) {
            SendPlayerCommand(std::move(c));
        }
    }

    const engine::UIEventSystem* ui = engine::UIEventSystem::Current();
    if (ui && ui->focused()) {
        return; // the keys are typing into a field
    }
    auto simple = [&](CommandAction a) {
        PlayerCommand c;
        c.action = a;
        return c;
    };
    if (!hudOwnsGameKeys) {
        if (Typed(in, 'n')) {
            SendPlayerCommand(simple(CommandAction::NextWave));
        }
        if (in.GetKeyDown(engine::Key::Tab)) {
            SendPlayerCommand(simple(CommandAction::SwitchMap));
        }
        const double scale = engine::Time::timeScale();
        if (in.GetKeyDown(engine::Key::F)) {
            PlayerCommand c = simple(CommandAction::Speed);
            // The command names the wanted speed rather than a toggle: at the quick scale it asks
            // for normal, at another scale for fast.
            c.fast = std::abs(scale - double(GameControl::quick_time_scale)) > 1e-4;
            SendPlayerCommand(std::move(c));
        }
        if (in.GetKeyDown(engine::Key::P) || in.GetKeyDown(engine::Key::Space)) {
            PlayerCommand c = simple(CommandAction::Pause);
            const double pauseScale = std::max(GameControl::pause_time_scale, GameControl::kMinPauseTimeScale);
            c.pause = scale > pauseScale + 1e-6;
            SendPlayerCommand(std::move(c));
        }
    }
    PlayerCommand c;
    if (in.GetKeyDown(engine::Key::S) && CommandForSelected(CommandAction::Sell, c)) {
        if (UIHooks::ask_confirm) {
            // As the tower panel's sell button does: the sale waits for the player's yes.
            ConfirmQuestion q;
            q.title = text_localization::sell_filter_title;
            q.yes = text_localization::sell_filter_like;
            q.no = text_localization::sell_filter_unlike;
            // The command is copied with the target it had when S was pressed, so selecting
            // another tower while the dialog is open does not change what is sold.
            q.onYes = [c] { SendPlayerCommand(c); };
            UIHooks::ask_confirm(q);
        } else {
            SendPlayerCommand(std::move(c));
        }
    }
    // c may have been moved from above; CommandForSelected assigns a fresh command before it
    // returns true.
    if (Typed(in, 'u') && CommandForSelected(CommandAction::Upgrade, c)) {
        SendPlayerCommand(std::move(c));
    }
}

} // namespace ZORV
