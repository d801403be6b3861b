#include "ui/click_build.h"

#include <cmath>

#include "core/game_control.h"
#include "core/zorv.h"
#include "economy/select_control.h"
#include "economy/tower_manager.h"
#include "map/build_platform.h"
#include "platform/render/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/queries.h"
#include "platform/ui/ui_events.h"
#include "platform/engine/world.h"
#include "ui/apply_command.h"
#include "ui/command_runner.h"
#include "units/unit_tower.h"

namespace ZORV {

namespace {

// The key list has no N or U; their typed characters stand in.
bool Typed(const engine::Input& in, char lower) {
    const std::string& t = in.typedText();
    return t.find(lower) != std::string::npos || t.find(char(lower - 'a' + 'A')) != std::string::npos;
}

// A platform the tower manager knows is named; any other (a tower's own one-node platform) is reached
// by the point straight above the cell.
void SetTarget(PlayerCommand& c, BuildPlatform* p, int node) {
    if (p && FindPlatform(p->name()) == p) {
        c.platform = p->name();
        c.node = node;
        c.point.reset();
        return;
    }
    NodeTD* n = p ? p->GetNode(node) : nullptr;
    c.point = n ? n->pos : engine::Vec3{};
}

// The node a tower stands on, or the point of the tower itself.
void TargetTower(PlayerCommand& c, const UnitTower* t) {
    engine::GameObject* po = t->buildPlatform.get();
    BuildPlatform* p = po ? po->GetComponent<BuildPlatform>() : nullptr;
    if (p && p->GetNode(t->nodeID)) {
        SetTarget(c, p, t->nodeID);
    } else {
        c.point = t->GetPos();
    }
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
    TargetTower(out, t);
    return true;
}

bool ClickBuild::CommandForClick(engine::Vec2 screen, PlayerCommand& out) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam || !TowerManager::instance) {
        return false;
    }
    out = PlayerCommand{};
    const engine::Ray ray = cam->ScreenPointToRay(screen);
    engine::Hit hit;
    if (engine::Physics::Raycast(ray.origin, ray.direction, 1e6f, 1u << ZORV::GetLayerTower(), &hit) &&
        hit.object) {
        if (UnitTower* t = hit.object->GetComponentInParent<UnitTower>(); t && !t->isPreview) {
            out.action = CommandAction::Select;
            TargetTower(out, t);
            return true;
        }
    }
    const SelectInfo s = TowerManager::GetSelectInfo(engine::Vec3{screen.x, screen.y, 0}, 0, 0);
    BuildPlatform* p = s.platform.get();
    if (!s.HasValidPoint() || !p) {
        // Open ground: the selection goes, when there is one.
        out.action = CommandAction::Select;
        return SelectControl::GetSelectedUnit() != nullptr;
    }
    if (TowerAt(CommandTarget{p, s.nodeID})) {
        out.action = CommandAction::Select;
        SetTarget(out, p, s.nodeID);
        return true;
    }
    // A free cell is ground like any other: building goes through the cards alone.
    out.action = CommandAction::Select;
    return SelectControl::GetSelectedUnit() != nullptr;
}

void ClickBuild::Send(PlayerCommand c) {
    if (PlayerCommands* r = PlayerCommands::Active()) {
        r->Queue(std::move(c));
    } else {
        ApplyCommand(c);
    }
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
        pressed_ = false;
        const engine::Vec2 d = in.mousePosition() - pressPos_;
        PlayerCommand c;
        if (!in.pointerOverUI() && !TowerManager::InDragNDropPhase() &&
            d.x * d.x + d.y * d.y <= clickSlop * clickSlop && CommandForClick(in.mousePosition(), c)) {
            Send(std::move(c));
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
    if (Typed(in, 'n')) {
        Send(simple(CommandAction::NextWave));
    }
    const double scale = engine::Time::timeScale();
    if (in.GetKeyDown(engine::Key::F)) {
        PlayerCommand c = simple(CommandAction::Speed);
        c.fast = std::abs(scale - double(GameControl::quick_time_scale)) > 1e-4;
        Send(std::move(c));
    }
    if (in.GetKeyDown(engine::Key::P) || in.GetKeyDown(engine::Key::Space)) {
        PlayerCommand c = simple(CommandAction::Pause);
        const double pauseScale = std::max(GameControl::pause_time_scale, GameControl::kMinPauseTimeScale);
        c.pause = scale > pauseScale + 1e-6;
        Send(std::move(c));
    }
    PlayerCommand c;
    if (in.GetKeyDown(engine::Key::S) && CommandForSelected(CommandAction::Sell, c)) {
        Send(std::move(c));
    }
    if (Typed(in, 'u') && CommandForSelected(CommandAction::Upgrade, c)) {
        Send(std::move(c));
    }
}

} // namespace ZORV
