/*
 * Turns pointer input into tower selections, build menus and ability targets. Update reads the
 * mouse or first finger each frame; a press goes through OnCursorDown to check_the_pos, which
 * picks a tower with TowerForPress and sends a select command, and OnSelectionApplied then moves
 * the panel and camera once that command is carried out. Other UI parts are reached through
 * UIHooks, each tested before its call because it may be empty. The static queries read the
 * current instance and fall back to fixed answers when there is none.
 */
#include "ui/ui_control.h"

#include "core/game_control.h"
#include "core/zorv.h"
#include "economy/select_control.h"
#include "economy/select_info.h"
#include "economy/tower_manager.h"
#include "map/build_platform.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "ui/apply_command.h"
#include "ui/ui.h"
#include "ui/ui_hooks.h"
#include "units/unit_tower.h"

namespace ZORV {

namespace {

// Null for a null node, a node without a tower, an object without a UnitTower, and a preview, so
// callers need no checks of their own.
UnitTower* TowerOn(const NodeTD* n) {
    engine::GameObject* o = n ? n->GetTower().get() : nullptr;
    UnitTower* t = o ? o->GetComponent<UnitTower>() : nullptr;
    return t && !t->isPreview ? t : nullptr;
}

// A node that is not walkable has no neighbour arrays: it has no neighbours to look at.
template <class Fn> void ForNeighbours(BuildPlatform* p, const NodeTD* n, Fn fn) {
    // `fn` returns true to stop the walk and false to go on; missing neighbours are skipped
    // without calling it.
    if (!p || !n || !n->HasNeighbourArrays()) {
        return;
    }
    for (int k = 0; k < n->neighbourCount; ++k) {
        if (const NodeTD* nb = p->GetNode(n->neighbourNode[size_t(k)]); nb && fn(nb)) {
            return;
        }
    }
}

} // namespace

// Copies the configured fields only. The press state and the event subscriptions start fresh, and
// the copy subscribes for itself in OnEnable.
UIControl::UIControl(const UIControl& o)
    : engine::Component(o), isGameScene(o.isGameScene), touchMode(o.touchMode), buildMode(o.buildMode),
      usePieMenuForBuild(o.usePieMenuForBuild), targetMode(o.targetMode),
      alwaysShowHPOverlay(o.alwaysShowHPOverlay), showTextOverlay(o.showTextOverlay),
      scaleReferenceWidth(o.scaleReferenceWidth) {}

void UIControl::VisitFields(engine::FieldVisitor& v) {
    v.Field("isGameScene", isGameScene);
    v.Field("touchMode", touchMode);
    v.Field("buildMode", buildMode);
    v.Field("usePieMenuForBuild", usePieMenuForBuild);
    v.Field("targetMode", targetMode);
    v.Field("alwaysShowHPOverlay", alwaysShowHPOverlay);
    v.Field("showTextOverlay", showTextOverlay);
    v.Field("scaleReferenceWidth", scaleReferenceWidth);
}

void UIControl::Awake() {
    instance.Set(this);
    // The fade host exists from the start in both a played and a replayed level, so their states agree.
    UI::Init();
}

void UIControl::OnDestroy() {
    instance.Release(this);
}

// Free-form placement cannot be combined with point-and-build, so the mode is changed here. Code
// that reads the build mode before this has run still sees the configured value.
void UIControl::Start() {
    if (isGameScene && TowerManager::UseFreeFormMode() && buildMode == int(_BuildMode::PointNBuild)) {
        engine::LogWarning("PointNBuild mode is not supported when using FreeFormMode in TowerManager, changed "
                           "to DragNDrop instead");
        buildMode = int(_BuildMode::DragNDrop);
    }
}

// The handlers look at the hooks when an event arrives, not now, so a panel may install its hook
// after this component is enabled. OnDisable drops all four subscriptions.
void UIControl::OnEnable() {
    onNewBuildable_.Set(ZORV::onNewBuildableE, [](UnitTower* t) {
        if (UIHooks::new_buildable) {
            UIHooks::new_buildable(t);
        }
    });
    onReplaceBuildable_.Set(ZORV::onReplaceBuildableE, [](int idx, UnitTower* t) {
        if (UIHooks::replace_buildable) {
            UIHooks::replace_buildable(idx, t);
        }
    });
    onNewAbility_.Set(ZORV::onNewAbilityE, [](Ability* a) {
        if (UIHooks::new_ability) {
            UIHooks::new_ability(a);
        }
    });
    onGameOver_.Set(ZORV::onGameOverE, [](bool playerWon) {
        if (UIHooks::show_game_over) {
            UIHooks::show_game_over(playerWon);
        }
    });
}

void UIControl::OnDisable() {
    onNewBuildable_.Reset();
    onReplaceBuildable_.Reset();
    onNewAbility_.Reset();
    onGameOver_.Reset();
}

bool UIControl::IsGameScene() {
    return instance && instance->isGameScene;
}
bool UIControl::InTouchMode() {
    return instance && instance->touchMode;
}
bool UIControl::UsePointNBuildMode() {
    return instance && instance->buildMode == int(_BuildMode::PointNBuild);
}
bool UIControl::UseDragNDropMode() {
    // Drag-and-drop is the answer without an instance, while UsePointNBuildMode answers false
    // then, so the two do not both hold.
    return !instance || instance->buildMode == int(_BuildMode::DragNDrop);
}
bool UIControl::UsePieMenuForBuild() {
    return instance && instance->usePieMenuForBuild;
}
bool UIControl::UseDragNDropTgtMode() {
    return !instance || instance->targetMode == int(_TargetMode::DragNDrop);
}
bool UIControl::UseSelectNDeployTgtMode() {
    return instance && instance->targetMode == int(_TargetMode::SelectNDeploy);
}
bool UIControl::AlwaysShowHPOverlay() {
    return instance && instance->alwaysShowHPOverlay;
}
bool UIControl::ShowTextOverlay() {
    return instance && instance->showTextOverlay;
}
float UIControl::GetScaleReferenceWidth() {
    return instance ? instance->scaleReferenceWidth : UI::kReferenceWidth;
}

// An ability can wait for its target in two places: in the ability manager, asked through the
// hook, or here as an index of 0 or more.
bool UIControl::InTargetSelectionMode() {
    const bool managerSelecting = UIHooks::ability_in_target_selection && UIHooks::ability_in_target_selection();
    return managerSelecting || pendingAbilityIdx >= 0;
}

// Clears both places. The manager is told only when it is really selecting, so this may be called
// at any time.
void UIControl::ClearSelectedAbility() {
    pendingAbilityIdx = -1;
    if (UIHooks::ability_in_target_selection && UIHooks::ability_in_target_selection() &&
        UIHooks::ability_clear_selection) {
        UIHooks::ability_clear_selection();
    }
}

// In drag-and-drop targeting the ability goes to the hook at once. Otherwise it becomes pending
// through a routine, which needs an instance to run on; without one the choice is dropped.
void UIControl::SelectAbility(int idx) {
    if (UseDragNDropTgtMode()) {
        if (UIHooks::ability_select) {
            UIHooks::ability_select(idx);
        }
        return;
    }
    if (UIControl* c = instance.get()) {
        c->StartRoutine(c->PendAfterRelease(idx));
    }
}

// The press that chose the ability is still down: its release must not count as the target.
engine::Routine UIControl::PendAfterRelease(int idx) {
    while (!engine::Engine::Current()->input().GetMouseButtonUp(0)) {
        co_await engine::NextFrame();
    }
    // Update runs before the routines, so with the release in frame 10 the index is set late in
    // frame 11, and frame 12 is the first in which Update can aim with it.
    co_await engine::NextFrame();
    pendingAbilityIdx = idx;
}

void UIControl::OnCursorDownAbilityTargetMode(int idx) {
    if (UIHooks::ability_activate_under_pointer) {
        UIHooks::ability_activate_under_pointer(idx);
    }
}

// Per frame, before the routines: map presses (not over widgets, not while aiming an ability), the release
// that aims a pending ability, and the right button that clears every selection.
void UIControl::Update() {
    engine::Engine* eng = engine::Engine::Current();
    // Leaving here also skips the refresh of wasCursorOnUI, which keeps its value from the last
    // handled frame until the drag phase is over.
    if (!eng || !isGameScene || TowerManager::InDragNDropPhase()) {
        return;
    }
    const engine::Input& in = eng->input();
    const bool touching = in.touchCount() > 0;
    const int pointerID = touching ? 0 : -1;
    // The first finger stands in for the primary button.
    const engine::TouchPhase phase = touching ? in.GetTouch(0).phase : engine::TouchPhase::Stationary;
    const bool down = in.GetMouseButtonDown(0) || phase == engine::TouchPhase::Began;
    const bool up = in.GetMouseButtonUp(0) || phase == engine::TouchPhase::Ended;
    const engine::Vec2 pointer = touching ? in.GetTouch(0).position : in.mousePosition();
    if (down && !UI::IsCursorOnUI(pointerID) && !InTargetSelectionMode()) {
        OnCursorDown(pointer);
    }
    // wasCursorOnUI still holds the previous frame's answer, as it is refreshed at the end of
    // Update. A release therefore counts as a target by where the pointer was one frame earlier.
    if (up && !wasCursorOnUI) {
        if (UIHooks::ability_in_target_selection && UIHooks::ability_in_target_selection()) {
            // -1 stands for the ability the manager itself has selected. This case comes first, so
            // a pending index is left for a later release if both are set.
            OnCursorDownAbilityTargetMode(-1);
        } else if (pendingAbilityIdx >= 0) {
            OnCursorDownAbilityTargetMode(pendingAbilityIdx);
            // A pending ability gets one release: the index is dropped whether or not the
            // activation found a valid target.
            pendingAbilityIdx = -1;
        }
    }
    if (in.GetMouseButtonDown(1)) {
        if (UIHooks::ability_buttons_clear) {
            UIHooks::ability_buttons_clear();
        }
        if (UsePointNBuildMode()) {
            SelectControl::ClearNode();
            if (UIHooks::hide_build_menu) {
                UIHooks::hide_build_menu();
            }
        }
        ClearSelection();
    }
    wasCursorOnUI = UI::IsCursorOnUI(pointerID);
}

void UIControl::OnCursorDown(engine::Vec2 pointer) {
    // The query hides the range ring on a miss; in tutorial mode the press must change nothing.
    if (GameControl::is_in_tutorial_mode) {
        return;
    }
    check_the_pos(TowerManager::GetSelectInfo(engine::Vec3{pointer.x, pointer.y, 0}, -1, 1));
}

// Searches outwards and stops at the first match: the pressed node, its neighbours, then their
// neighbours. When several neighbours hold towers, the first in the node's neighbour order wins.
UnitTower* UIControl::TowerForPress(const SelectInfo& sInfo) {
    if (!sInfo.HasValidPoint()) {
        return nullptr;
    }
    BuildPlatform* p = sInfo.platform.get();
    const NodeTD* pressed = sInfo.Node();
    if (UnitTower* t = TowerOn(pressed)) {
        return t;
    }
    UnitTower* found = nullptr;
    ForNeighbours(p, pressed, [&](const NodeTD* nb) {
        found = TowerOn(nb);
        return found != nullptr;
    });
    if (found) {
        return found;
    }
    // Two nodes out only a factory or resource tower counts: its footprint covers the ring between.
    ForNeighbours(p, pressed, [&](const NodeTD* nb) {
        ForNeighbours(p, nb, [&](const NodeTD* nb2) {
            UnitTower* t = TowerOn(nb2);
            // Any other tower puts null back, so the walk goes on: with an ordinary tower first
            // and a resource tower second, the second is returned.
            found = t && t->IsResource() ? t : nullptr;
            return found != nullptr;
        });
        // The inner walk's stop ends only that walk. Without this result the next neighbour's walk
        // would overwrite the tower already found.
        return found != nullptr;
    });
    return found;
}

bool UIControl::LastPressFoundTower() {
    return instance && instance->lastPressFound_;
}

// A command goes out only when a unit is selected, so repeated presses on empty ground add no
// commands. With nothing selected the panel is hidden directly, since no command will come back to
// close it.
void UIControl::ClearSelection() {
    if (SelectControl::GetSelectedUnit()) {
        SendPlayerCommand(SelectCommand(nullptr));
    } else if (UIHooks::hide_tower_panel) {
        UIHooks::hide_tower_panel(false);
    }
}

void UIControl::check_the_pos(const SelectInfo& sInfo) {
    if (GameControl::is_in_tutorial_mode) {
        return;
    }
    // Reset before any branch, so opening the build menu or missing counts as no tower found. A
    // press in tutorial mode returns earlier and leaves the previous answer.
    lastPressFound_ = false;
    if (sInfo.HasValidPoint()) {
        const NodeTD* pressed = sInfo.Node();
        // Comes before the wider tower search: in point-and-build mode a free buildable node
        // beside a tower opens the menu instead of selecting that tower. The return is needed, as
        // the code below would close the menu and clear the node again.
        if (!TowerOn(pressed) && UsePointNBuildMode() && sInfo.AvailableForBuild()) {
            if (UIHooks::show_build_menu) {
                UIHooks::show_build_menu(sInfo);
            }
            SelectControl::SelectNode(sInfo.platform.get(), sInfo.nodeID);
            ClearSelection();
            return;
        }
        if (UnitTower* t = TowerForPress(sInfo)) {
            SendPlayerCommand(SelectCommand(t));
            lastPressFound_ = true;
        }
    }
    if (UsePointNBuildMode()) {
        SelectControl::ClearNode();
        if (UIHooks::hide_build_menu) {
            UIHooks::hide_build_menu();
        }
    }
    // Both an invalid point and a valid one with no tower in reach end up here.
    if (!lastPressFound_) {
        ClearSelection();
    }
}

// Works from the carried-out command rather than the press, so the panel shows the tower that was
// really selected. Without a UIControl in the scene nothing is shown or hidden.
void UIControl::OnSelectionApplied(UnitTower* tower) {
    if (!instance) {
        return;
    }
    if (tower) {
        if (UIHooks::show_tower_panel) {
            UIHooks::show_tower_panel(tower);
        }
        if (UIHooks::move_render_cam) {
            UIHooks::move_render_cam(tower->GetPos());
        }
    } else if (UIHooks::hide_tower_panel) {
        UIHooks::hide_tower_panel(false);
    }
}

} // namespace ZORV
