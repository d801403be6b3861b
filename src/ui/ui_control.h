#pragma once
// The level's input modes and its map presses: a press on a tower, or beside one, selects it and opens
// the tower panel; a press elsewhere clears the selection; the right button clears it too. It also hands
// the hub's game-over, new-buildable and new-ability events to the panels that show them. Selections go
// out as player commands so that a recording holds them.
#include "core/event.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/singleton.h"

namespace ZORV {

class Ability;
class UnitTower;
struct SelectInfo;

class UIControl : public engine::Component {
    ZORV_COMPONENT(UIControl)
public:
    // How towers are built, and how abilities are aimed (the towers' own target mode is another thing).
    enum class _BuildMode { PointNBuild = 0, DragNDrop = 1 };
    enum class _TargetMode { DragNDrop = 0, SelectNDeploy = 1 };

    bool isGameScene = true; // false in menu scenes: no map handling
    bool touchMode = false;
    int buildMode = int(_BuildMode::DragNDrop);
    bool usePieMenuForBuild = false;
    int targetMode = int(_TargetMode::DragNDrop);
    bool alwaysShowHPOverlay = false;
    bool showTextOverlay = true;
    float scaleReferenceWidth = 1366; // reference canvas width in UI units

    static inline engine::Singleton<UIControl> instance;
    static inline int pendingAbilityIdx = -1; // ability waiting for its target press; survives scenes
    bool wasCursorOnUI = false;

    UIControl() = default;
    UIControl(const UIControl& o);

    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    static bool IsGameScene();
    static bool InTouchMode();
    static bool UsePointNBuildMode();
    static bool UseDragNDropMode();
    static bool UsePieMenuForBuild();
    static bool UseDragNDropTgtMode();
    static bool UseSelectNDeployTgtMode();
    static bool AlwaysShowHPOverlay();
    static bool ShowTextOverlay();
    static float GetScaleReferenceWidth();

    static void SelectAbility(int idx);
    static void ClearSelectedAbility();
    static int GetPendingAbilityIdx() { return pendingAbilityIdx; }
    static bool InTargetSelectionMode();
    // Dialogs call these when they open and close; there is no blur to fade.
    static void BlurFadeIn() {}
    static void BlurFadeOut() {}

    // The press at a screen point: the placement query there, then check_the_pos.
    void OnCursorDown(engine::Vec2 pointer);
    // Selects the tower on the pressed node, else on a neighbour, else a factory or resource tower two
    // nodes away; clears the selection when none is found. Nothing at all in tutorial mode.
    void check_the_pos(const SelectInfo& sInfo);
    // The tower check_the_pos would select for `sInfo`; null when none.
    static UnitTower* TowerForPress(const SelectInfo& sInfo);
    // Whether the last map press found a tower to select (a click that selects does not also build).
    static bool LastPressFoundTower();
    void OnCursorDownAbilityTargetMode(int idx);

    // A selection command was carried out: the tower panel opens for the tower (the picture-in-picture
    // camera looks at it) or closes when there is none. Replays run it too, so the panel follows them.
    static void OnSelectionApplied(UnitTower* tower);


private:
    engine::Routine PendAfterRelease(int idx);
    void ClearSelection();
    bool lastPressFound_ = false;
    Subscription<bool> onGameOver_;
    Subscription<UnitTower*> onNewBuildable_;
    Subscription<int, UnitTower*> onReplaceBuildable_;
    Subscription<Ability*> onNewAbility_;
};

} // namespace ZORV
