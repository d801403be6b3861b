#pragma once
// The panel of one tower: its name and stats, and, when opened on a built tower, its upgrade buttons, its
// sell button and its target-priority button. Opened without buttons it previews the tower of a dragged
// card. A short tap upgrades or sells; holding the upgrade button shows the next level's stats instead.
// Everything the buttons change in the game goes out as a player command, so a recording replays it.
#include <string>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/singleton.h"
#include "ui/tower_panel_text.h"
#include "ui/ui_object.h"
#include "ui/ui_screen.h"

namespace engine {
class Image;
class Text;
} // namespace engine

namespace ZORV {

class UnitTower;
struct PlayerCommand;

class UITowerSelect : public UIScreen {
    ZORV_COMPONENT(UITowerSelect)
public:
    // Scene values.
    engine::Ref<engine::Text> lbTowerName;     // "Panel/TextTowerName" when unset
    engine::Ref<engine::Text> lbTowerDesp;     // "Panel/TextTowerDesp" when unset
    bool allowTargetModeSwitch = true;
    engine::ObjectRef targetModeObj;           // "Panel/TargetMode" when unset
    engine::ObjectRef buttonTargetModeObj;     // "Panel/TargetMode/ButtonTargetMode" when unset
    engine::ObjectRef upgradeButtonObj;        // upgrade button 0; "Panel/BuildButton" when unset
    engine::ObjectRef buttonSellObj;           // "Panel/ButtonSell" when unset

    // Found when the scene starts.
    engine::Ref<engine::Text> tutor_txt;
    engine::Ref<engine::Image> hider;
    UIButton buttonTargetMode;
    std::vector<UIButton> upgradeButtons;
    UIButton buttonSell;

    engine::Ref<UnitTower> sTower;
    static inline engine::Singleton<UITowerSelect> instance;
    double saved_time = -1; // game time of the last press on an upgrade or sell button
    bool showing = false;

    // Found the first time the panel is shown.
    engine::Ref<engine::Image> Panel;
    engine::Ref<engine::Image> Line;
    engine::Ref<engine::Text> TextTgtPriority;
    engine::Ref<engine::Text> TextTowerDesp2;
    engine::Ref<engine::Text> Hint;
    engine::Ref<engine::Text> hint_upgrade;
    engine::Ref<engine::Text> Hint2;
    int panel_right_pos = -1;

    // A press counts as a tap up to this long: real seconds for upgrades, game seconds for sales.
    static constexpr double kTapLimit = 0.25;

    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // With buttons for a built tower; Show(tower, false) is the preview of a dragged card's tower. The
    // panel shows at once when already up, else it fades in; `instant` and `left_align` change nothing.
    static void Show(UnitTower* tower, bool with_buttons = true, bool instant = false, bool left_align = false);
    // Nothing while the upgrade lesson's hint shows or the panel is not showing.
    static void Hide(bool instant = true);
    static void Hide2(bool instant = true);
    static bool is_upgrade_tutor_shown();
    static bool IsShowing() { return instance && instance->showing; }

    void UpdateDisplay(bool with_buttons);
    void update_selection_stats(bool is_next_lvl, bool with_buttons);

    void OnUpgradeButtonDown(engine::GameObject* uiObj, int pointerID);
    void OnUpgradeButtonUp(engine::GameObject* uiObj, int pointerID);
    void OnSellButtonDown(engine::GameObject* uiObj, int pointerID);
    void OnSellButtonUp(engine::GameObject* uiObj, int pointerID);
    void OnTargetModeButton(engine::GameObject* uiObj, int pointerID);
    void yes_callback();

    static bool CheckCost(const std::vector<float>& cost);
    // Where a player command of the panel goes: the run's queue, or carried out at once without one.
    static void Send(PlayerCommand c);

    // The panel follows the commands: it closes after an upgrade, a sale or a build (the input-mode
    // controller opens it on an applied selection), so a replay leaves it as the recorded game did.
    static void OnCommand(const PlayerCommand& c, bool applied);

    // What the buttons showed at the last refresh (for the window and tests).
    const PanelButtons& buttons() const { return buttons_; }

private:
    void _ShowTower(UnitTower* tower, bool with_buttons);
    void FindParts();
    void SendUpgrade(const UnitTower& t, int option);
    void HideNow();
    // Stacks the panel's visible parts from the top so no text is cut, and fits the panel round them.
    void Arrange();
    PanelButtons buttons_;
    bool withButtons_ = false;
    int shownMode_ = -1;
    int pressedUpgrade_ = -1;
    bool pressedSell_ = false;
    bool installedHooks_ = false;
    bool leftAligned_ = false;
};

} // namespace ZORV
