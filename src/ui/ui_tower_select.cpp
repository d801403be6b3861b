/*
 * Shows the selected tower's name, stats and buttons, and turns presses on those buttons into
 * player commands. Start wires the buttons and installs the hooks that open and close the panel;
 * the static entry points reach it through the instance. The tower is held as a reference in
 * sTower and resolved again on each use, because it can vanish while the panel is open. Upgrades,
 * sales and priority changes leave through Send: OnCommand reacts to the outcome of the first two,
 * and Update picks up a changed priority. Arrange runs after texts and visibility are set, since
 * the layout depends on both.
 */
#include "ui/ui_tower_select.h"

#include <algorithm>

#include "core/game_control.h"
#include "core/language.h"
#include "core/localized_text.h"
#include "core/text_localization.h"
#include "economy/rsc_manager.h"
#include "economy/tower_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/fields.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/ui/ui_widgets.h"
#include "ui/apply_command.h"
#include "ui/command_runner.h"
#include "ui/player_command.h"
#include "ui/ui.h"
#include "ui/ui_hooks.h"
#include "ui/ui_tooltip.h"
#include "units/unit_tower.h"

namespace ZORV {

namespace {

// The panel's inner layout, in reference-canvas units.
constexpr float kWidth = 300;
constexpr float kPad = 12;
constexpr float kGap = 8;
// 300 less 12 on either side leaves 276 for the content.
constexpr float kInner = kWidth - 2 * kPad;
constexpr float kButtonH = 48; // touch targets
constexpr float kUpgradeW = 84;
constexpr float kUpgradeH = 56;
constexpr float kLeftColumn = 150;

// A missing root, path or component all end in null, and the helpers below accept null, so a scene
// lacking a part loses that part alone.
template <class T> T* Part(engine::GameObject* root, std::string_view path) {
    engine::GameObject* o = root ? root->Find(path) : nullptr;
    return o ? o->GetComponent<T>() : nullptr;
}

std::string Local(std::string_view bilingual) {
    return LocaliseLabelText(bilingual, CurrentLanguage());
}

void Write(engine::Text* t, std::string_view bilingual) {
    if (t) {
        t->text = Local(bilingual);
    }
}

void SetActive(const engine::ObjectRef& o, bool on) {
    if (engine::GameObject* g = o.get()) {
        g->SetActive(on);
    }
}

template <class T> void SetActive(const engine::Ref<T>& c, bool on) {
    if (T* p = c.get()) {
        p->gameObject().SetActive(on);
    }
}

template <class T> bool IsActive(const engine::Ref<T>& c) {
    T* p = c.get();
    return p && p->gameObject().activeSelf();
}

// Puts a part with its top-left corner `y` units below the panel's top, `x` from its left edge.
void Place(engine::GameObject* o, float x, float y, float w, float h) {
    engine::RectTransform* r = o ? o->GetComponent<engine::RectTransform>() : nullptr;
    if (!r) {
        return;
    }
    // With both anchors on one point, sizeDelta is the real size and anchoredPosition is measured
    // from the parent's top-left corner. Vertical positions grow upwards, hence the minus: x 12
    // and y 20 become {12, -20}.
    r->anchorMin = r->anchorMax = r->pivot = {0, 1};
    r->anchoredPosition = {x, -y};
    r->sizeDelta = {w, h};
}

// Sizes written into the panel are part of the game's state hash, so they must not depend on whether a
// font is installed (a headless replay has none). Every letter is taken as wide as a broad letter of our
// bold face, which wraps no later than the real face does.
struct GenerousTextMeasurer : engine::TextMeasurer {
    engine::Vec2 Measure(std::string_view utf8, float size, bool bold) const override {
        // Five bold letters at size 20 count as 20 * 0.72 * 5 = 72 wide and 20 * 1.25 = 25 high.
        return {size * (bold ? 0.72f : 0.64f) * float(engine::Utf8Length(utf8)), size * 1.25f};
    }
};

// The height a label needs at `width`, at least one line.
float TextHeight(const engine::Text* t, float width) {
    if (!t) {
        return 0;
    }
    static const GenerousTextMeasurer generous;
    float h = 0;
    if (!t->text.empty()) {
        // The measurer is a global setting, so it is swapped for this one layout and put back
        // straight after. Nothing may return between the two calls, or the rest of the interface
        // would go on measuring with the broad letters.
        const engine::TextMeasurer* installed = &engine::CurrentTextMeasurer();
        engine::SetTextMeasurer(&generous);
        h = engine::LayoutText(t->runs(), width, 0, 0, t->wordWrap).height;
        engine::SetTextMeasurer(installed);
    }
    // The floor also gives an empty label its line: at font size 20 it takes 26 units.
    return std::max(h, t->fontSize * 1.3f);
}

double GameNow() {
    return engine::Time::time();
}

} // namespace

void UITowerSelect::VisitFields(engine::FieldVisitor& v) {
    v.Field("lbTowerName", lbTowerName);
    v.Field("lbTowerDesp", lbTowerDesp);
    v.Field("allowTargetModeSwitch", allowTargetModeSwitch);
    v.Field("targetModeObj", targetModeObj);
    v.Field("buttonTargetMode", buttonTargetModeObj);
    v.Field("upgradeButton", upgradeButtonObj);
    v.Field("buttonSell", buttonSellObj);
}

void UITowerSelect::Awake() {
    UIScreen::Awake();
    instance.Set(this);
}

void UITowerSelect::OnDestroy() {
    instance.Release(this);
    // The hooks are shared by the whole game. A panel destroyed before its Start ran has installed
    // none, and clearing them then would cut off another panel's.
    if (installedHooks_) {
        UIHooks::show_tower_panel = {};
        UIHooks::hide_tower_panel = {};
        CommandHooks::after_command = {};
    }
}

void UITowerSelect::Start() {
    UIScreen::Start();
    engine::GameObject* root = &gameObject();
    engine::GameObject* body = root->Find("Panel");
    // References set in the scene win; the lookup by path fills just the empty ones.
    if (!lbTowerName) {
        lbTowerName = Part<engine::Text>(body, "TextTowerName");
    }
    if (!lbTowerDesp) {
        lbTowerDesp = Part<engine::Text>(body, "TextTowerDesp");
    }
    if (!targetModeObj && body) {
        targetModeObj = body->Find("TargetMode");
    }
    if (!buttonTargetModeObj && body) {
        buttonTargetModeObj = body->Find("TargetMode/ButtonTargetMode");
    }
    if (!upgradeButtonObj && body) {
        upgradeButtonObj = body->Find("BuildButton");
    }
    if (!buttonSellObj && body) {
        buttonSellObj = body->Find("ButtonSell");
    }

    // The list is emptied first so that a second Start does not double it. A button's place in it,
    // 0 to 2, is the upgrade option sent with the command.
    upgradeButtons.clear();
    if (engine::GameObject* first = upgradeButtonObj.get()) {
        upgradeButtons.emplace_back(first);
        for (int i = 2; i <= 3; ++i) {
            // A scene reloaded from a saved copy may already hold the clones.
            engine::GameObject* clone = first->parent() ? first->parent()->Find("BuildButton" + std::to_string(i))
                                                        : nullptr;
            // A slot is added for each number whether the clone was found or newly made, which
            // keeps indices and buttons in step.
            upgradeButtons.emplace_back(clone ? clone : UI::Clone(first, "BuildButton" + std::to_string(i)));
        }
    }
    for (size_t i = 0; i < upgradeButtons.size(); ++i) {
        upgradeButtons[i].SetCallback(
            nullptr, nullptr, [this](engine::GameObject* o, int id) { OnUpgradeButtonDown(o, id); },
            [this](engine::GameObject* o, int id) { OnUpgradeButtonUp(o, id); });
    }
    if (buttonSellObj) {
        buttonSell = UIButton(buttonSellObj.get());
        buttonSell.SetCallback(nullptr, nullptr,
                               [this](engine::GameObject* o, int id) { OnSellButtonDown(o, id); },
                               [this](engine::GameObject* o, int id) { OnSellButtonUp(o, id); });
        Write(Part<engine::Text>(buttonSellObj.get(), "Caption"), "[ru]Продать[/ru][en]Sell[/en]");
    }
    if (buttonTargetModeObj) {
        buttonTargetMode = UIButton(buttonTargetModeObj.get());
        // The priority button acts on the press itself, so it has no release handler and no tap
        // limit.
        buttonTargetMode.SetCallback(nullptr, nullptr,
                                     [this](engine::GameObject* o, int id) { OnTargetModeButton(o, id); },
                                     nullptr);
    }
    if (engine::GameObject* o = root->Find("hider")) {
        hider = o->GetComponent<engine::Image>();
    }
    tutor_txt = Part<engine::Text>(root, "tutor_txt");
    SetActive(hider, false);
    SetActive(tutor_txt, false);

    // These functions capture no panel and look the instance up on each call, so they do nothing
    // when it is gone.
    UIHooks::show_tower_panel = [](UnitTower* t) { Show(t, true); };
    UIHooks::hide_tower_panel = [](bool instant) { Hide(instant); };
    CommandHooks::after_command = [](const PlayerCommand& c, bool applied) { OnCommand(c, applied); };
    installedHooks_ = true;
    // The panel ends its start inactive, and _ShowTower reads that state to choose a fade-in for
    // the first show.
    root->SetActive(false);
}

// Runs on each show but searches just for parts still missing. The panel's x must be recorded when
// the Panel is first found, before _ShowTower moves it; reading it later could pick up the
// mirrored left-edge value. The parts inside the body are looked up under Panel, so Panel comes
// first.
void UITowerSelect::FindParts() {
    engine::GameObject* root = &gameObject();
    if (!Panel) {
        Panel = Part<engine::Image>(root, "Panel");
        if (engine::RectTransform* r = Panel ? Panel->gameObject().GetComponent<engine::RectTransform>() : nullptr) {
            panel_right_pos = int(r->anchoredPosition.x);
        }
    }
    if (!Hint2) {
        Hint2 = Part<engine::Text>(root, "Hint2");
    }
    engine::GameObject* body = Panel ? &Panel->gameObject() : nullptr;
    if (!Line) {
        Line = Part<engine::Image>(body, "Line");
    }
    if (!TextTgtPriority) {
        TextTgtPriority = Part<engine::Text>(body, "TextTgtPriority");
    }
    if (!TextTowerDesp2) {
        TextTowerDesp2 = Part<engine::Text>(body, "TextTowerDesp2");
    }
    if (!Hint) {
        Hint = Part<engine::Text>(body, "Hint");
    }
    if (!hint_upgrade) {
        hint_upgrade = Part<engine::Text>(body, "hint_upgrade");
    }
}

void UITowerSelect::Show(UnitTower* tower, bool with_buttons, bool /*instant*/, bool /*left_align*/) {
    UITowerSelect* p = instance.get();
    if (!p || !tower) {
        return;
    }
    p->_ShowTower(tower, with_buttons);
    // The upgrade lesson goes on in the panel: its backdrop and hint show until the upgrade is made.
    const bool lesson = UIHooks::take_upgrade_lesson && UIHooks::take_upgrade_lesson();
    // Both are set on every show, off as well as on, so an ordinary show clears what a lesson left
    // behind. An unset lesson hook counts as no lesson.
    SetActive(p->hider, lesson);
    SetActive(p->tutor_txt, lesson);
}

void UITowerSelect::_ShowTower(UnitTower* tower, bool with_buttons) {
    sTower = UnitTower::RefOf(tower);
    withButtons_ = with_buttons;
    // Forgets a press begun on the previous tower, so that its release cannot buy or sell for this
    // one.
    pressedUpgrade_ = -1;
    pressedSell_ = false;
    FindParts();
    // UpdateDisplay touches no more buttons than there are upgrade slots; hiding all of them first
    // keeps a spare one from showing the last tower's offer.
    for (UIButton& b : upgradeButtons) {
        b.SetActive(false);
    }
    UpdateDisplay(with_buttons);
    // Read before the show activates the object: picking another tower while the panel is open
    // swaps the contents at once, and a closed panel fades in.
    const bool wasActive = gameObject().activeSelf();
    showing = true;
    UIScreen::_Show(wasActive, kFadeDuration);

    // The upgrade lesson wants the panel at the left edge, clear of its pointer.
    leftAligned_ = GameControl::tutorial_step == 2;
    if (engine::RectTransform* r = Panel ? Panel->gameObject().GetComponent<engine::RectTransform>() : nullptr) {
        const engine::Vec2 corner = leftAligned_ ? engine::Vec2{0, 1} : engine::Vec2{1, 1};
        r->anchorMin = r->anchorMax = r->pivot = corner;
        // The offset is mirrored with the corner: a recorded x of -10 keeps the panel 10 units
        // inside the right edge, and 10 does the same at the left.
        r->anchoredPosition.x = leftAligned_ ? -float(panel_right_pos) : float(panel_right_pos);
    }
}

// The polite way to close: it gives way while the upgrade lesson's hint is up, so a stray call
// cannot end the lesson. Hide2 closes regardless.
void UITowerSelect::Hide(bool instant) {
    if (is_upgrade_tutor_shown()) {
        return;
    }
    Hide2(instant);
}

void UITowerSelect::Hide2(bool /*instant*/) {
    UITowerSelect* p = instance.get();
    if (!p || !p->showing) {
        return;
    }
    p->HideNow();
}

void UITowerSelect::HideNow() {
    showing = false;
    pressedUpgrade_ = -1;
    pressedSell_ = false;
    // The hint is switched off by itself, because is_upgrade_tutor_shown reads its own active
    // flag. Deactivating the root alone would leave that flag on, and Hide would go on refusing.
    SetActive(tutor_txt, false);
    SetActive(hider, false);
    if (gameObject().activeSelf()) {
        UIScreen::_Hide(true, 0);
    }
}

bool UITowerSelect::is_upgrade_tutor_shown() {
    UITowerSelect* p = instance.get();
    return p && IsActive(p->tutor_txt);
}

void UITowerSelect::UpdateDisplay(bool with_buttons) {
    UnitTower* t = sTower.get();
    if (!t) {
        return;
    }
    // The stats are written before the buttons. This call arranges the panel with the old button
    // states, so the Arrange at the end is needed to get the final height.
    update_selection_stats(false, with_buttons);
    SetActive(Hint2, GameControl::is_in_tutorial_mode);

    buttons_ = ButtonsFor(*t, with_buttons, PanelSettings{allowTargetModeSwitch, false});
    // Stops at the shorter list, so neither a missing button nor a missing slot is read.
    for (size_t i = 0; i < upgradeButtons.size() && i < buttons_.upgrades.size(); ++i) {
        UIButton& b = upgradeButtons[i];
        const UpgradeSlot& s = buttons_.upgrades[i];
        b.SetActive(s.active);
        Write(b.lbMain.get(), s.price);
        // The two images are alternatives, and exactly one of them is switched on for a slot.
        SetActive(b.imgMain, s.iconShown);
        SetActive(b.imgAlt, !s.iconShown);
    }
    Write(Hint.get(), buttons_.hint);
    Write(hint_upgrade.get(), buttons_.hintUpgrade);
    SetActive(hint_upgrade, !buttons_.hintUpgrade.empty());
    buttonSell.SetActive(buttons_.sellActive);
    Write(buttonSell.lbMain.get(), buttons_.sellPrice);

    SetActive(targetModeObj, buttons_.targetModeVisible);
    SetActive(TextTgtPriority, buttons_.targetModeVisible);
    Write(TextTgtPriority.get(), buttons_.targetModeVisible ? text_localization::target : "");
    Write(buttonTargetMode.lbMain.get(), buttons_.targetCaption);
    // Remembers which mode the caption describes; Update compares against it and rewrites the
    // caption when the tower's mode differs.
    shownMode_ = int(t->targetMode);
    Arrange();
}

void UITowerSelect::update_selection_stats(bool is_next_lvl, bool with_buttons) {
    UnitTower* t = sTower.get();
    if (!t) {
        return;
    }
    const std::vector<UnitTower*> active = TowerManager::GetActiveTowerList();
    const TowerStatsText s = StatsText(*t, is_next_lvl, with_buttons, active);
    Write(lbTowerName.get(), s.name);
    // When keepLeft is set the left column keeps the text it already has, and just the right
    // column and its line change.
    if (!s.keepLeft) {
        Write(lbTowerDesp.get(), s.left);
    }
    Write(TextTowerDesp2.get(), s.right);
    SetActive(Line, s.showLine);
    SetActive(TextTowerDesp2, !s.right.empty());
    Arrange();
}

void UITowerSelect::Arrange() {
    if (!Panel) {
        return;
    }
    // y is the running distance from the panel's top. Each visible part is placed at it and then
    // moves it down, so hidden buttons leave no hole.
    float y = kPad;
    auto stack = [&](engine::Text* t, float x, float w) {
        const float h = TextHeight(t, w);
        Place(t ? &t->gameObject() : nullptr, x, y, w, h);
        return h;
    };
    if (engine::Text* n = lbTowerName.get()) {
        y += stack(n, kPad, kInner) + kGap / 2;
    }
    const bool twoColumns = IsActive(TextTowerDesp2);
    const float leftW = twoColumns ? kLeftColumn : kInner;
    float rows = stack(lbTowerDesp.get(), kPad, leftW);
    if (twoColumns) {
        // The right column starts at 12 + 150 + 8 + 2 = 172 and is 276 - 160 = 116 wide, so it
        // ends at 288, the same padding as on the left.
        const float rightX = kPad + kLeftColumn + kGap + 2;
        rows = std::max(rows, stack(TextTowerDesp2.get(), rightX, kInner - (rightX - kPad)));
        if (Line) {
            Place(&Line->gameObject(), kPad + kLeftColumn + kGap / 2, y, 2, rows);
        }
    }
    y += rows + kGap;
    for (engine::Text* t : {Hint.get(), hint_upgrade.get()}) {
        if (t && t->gameObject().activeSelf() && !t->text.empty()) {
            y += stack(t, kPad, kInner) + kGap / 2;
        } else if (t) {
            // A hint with nothing to show is kept at the current height with size 0 and does not
            // move y.
            Place(&t->gameObject(), kPad, y, kInner, 0);
        }
    }
    float x = kPad;
    bool anyUpgrade = false;
    for (UIButton& b : upgradeButtons) {
        engine::GameObject* o = b.rootObj.get();
        if (o && o->activeSelf()) {
            // Shown buttons close up to the left: three of them stand at x 12, 104 and 196 and end
            // at 280, inside the 288 limit.
            Place(o, x, y + kGap / 2, kUpgradeW, kUpgradeH);
            x += kUpgradeW + kGap;
            anyUpgrade = true;
        }
    }
    if (anyUpgrade) {
        // The buttons sit 4 units below y, so adding 56 + 12 leaves a full gap of 8 under them.
        y += kUpgradeH + kGap * 1.5f;
    }
    if (engine::GameObject* o = targetModeObj.get(); o && o->activeSelf()) {
        Place(o, kPad, y, kInner, kButtonH);
        Place(TextTgtPriority ? &TextTgtPriority->gameObject() : nullptr, kPad, y, 92, kButtonH);
        // The button lies inside the target mode row, so its position counts from that row's
        // corner and not from the panel's. The 96 units to its left leave room for the 92-wide
        // label.
        Place(buttonTargetModeObj.get(), 96, 0, kInner - 96, kButtonH);
        y += kButtonH + kGap;
    }
    if (engine::GameObject* o = buttonSellObj.get(); o && o->activeSelf()) {
        Place(o, kPad, y, kInner, kButtonH);
        y += kButtonH + kGap;
    }
    if (engine::RectTransform* r = Panel->gameObject().GetComponent<engine::RectTransform>()) {
        // The last part added a gap below itself; taking it off leaves plain padding at the
        // bottom. A y of 200 gives a height of 200 + 12 - 8 = 204.
        r->sizeDelta = {kWidth, y + kPad - kGap};
    }
}

void UITowerSelect::Update() {
    UnitTower* t = sTower.get();
    if (showing && !t) {
        // The tower went (sold, destroyed, replaced by its upgrade): nothing left to describe.
        HideNow();
        return;
    }
    // A replayed or queued priority change lands a frame later; the caption follows the tower.
    if (showing && t && int(t->targetMode) != shownMode_) {
        shownMode_ = int(t->targetMode);
        buttons_.targetCaption = std::string(TargetModeMessage(t->targetMode));
        Write(buttonTargetMode.lbMain.get(), buttons_.targetCaption);
    }
    if (GameControl::is_in_tutorial_mode && IsActive(Hint2)) {
        if (engine::RectTransform* r = Hint2->gameObject().GetComponent<engine::RectTransform>()) {
            r->anchoredPosition.x += 0.334f;
            if (r->anchoredPosition.x > 312) {
                // The hint creeps right by a fixed step per update, not by time. From 295 it
                // passes 312 after 51 steps and jumps back.
                r->anchoredPosition = {295, -80};
            }
        }
    }
}

bool UITowerSelect::CheckCost(const std::vector<float>& cost) {
    return RscManager::HasSufficientRsc(cost);
}

void UITowerSelect::Send(PlayerCommand c) {
    // Upgrades, sales and priority changes all pass here as commands, which lets a recorded game
    // repeat them.
    SendPlayerCommand(std::move(c));
}

void UITowerSelect::OnUpgradeButtonDown(engine::GameObject* uiObj, int /*pointerID*/) {
    UnitTower* t = sTower.get();
    if (!t) {
        return;
    }
    const int idx = UI::GetItemIndex(uiObj, upgradeButtons);
    const bool busy = t->is_upgrade_in_progress || t->is_build_in_progress || t->InConstruction();
    if (!t->HasNextLevel() && !busy && !t->upgradeTowerList.empty()) {
        // A tower that would turn into another one: the panel offers no such change.
        GameControl::InvalidAction(text_localization::get_locale(text_localization::upgrade_unaviable));
        // Hide gives way to a running lesson, so the message may appear while the panel stays.
        Hide(true);
        return;
    }
    if (busy || !t->HasNextLevel()) {
        // The command refuses with the player's message (and the panel closes on a last level), in the
        // recorded game and in its replay alike.
        SendUpgrade(*t, idx);
        // Returns without recording a press, so the release that follows does not send the command
        // again.
        return;
    }
    // The press is recorded with its time, and the panel shows the next level's stats while the
    // button is held. OnUpgradeButtonUp decides whether it was a tap.
    pressedUpgrade_ = idx;
    saved_time = GameNow();
    update_selection_stats(true, true);
}

void UITowerSelect::OnUpgradeButtonUp(engine::GameObject* /*uiObj*/, int /*pointerID*/) {
    UnitTower* t = sTower.get();
    const int idx = pressedUpgrade_;
    // The press is cleared before any check, so each way out of this method ends it.
    pressedUpgrade_ = -1;
    // The tower is checked again because it may have begun building, or vanished, while the button
    // was held.
    if (!t || idx < 0 || t->is_upgrade_in_progress || t->is_build_in_progress || t->InConstruction()) {
        return;
    }
    if (!t->HasNextLevel()) {
        Hide(true);
        return;
    }
    if (!showing) {
        return;
    }
    // Game time runs at the time scale, so this is a quarter of a real second at any speed.
    if (GameNow() - saved_time > kTapLimit * engine::Time::timeScale()) {
        // A long hold was a look at the next level: the current stats return and nothing is
        // bought. At time scale 2 a hold of 0.2 real seconds reads as 0.4, still under the doubled
        // limit of 0.5.
        update_selection_stats(false, true);
        return;
    }
    // The command checks the price itself and says so when the money is short; the panel closes once
    // the command has run.
    SendUpgrade(*t, idx);
    UITooltip::Hide();
}

void UITowerSelect::SendUpgrade(const UnitTower& t, int option) {
    PlayerCommand c;
    c.action = CommandAction::Upgrade;
    // Keeps the option within the three buttons: -1 becomes 0 and 5 becomes 2.
    c.option = std::clamp(option, 0, 2);
    SetCommandTarget(c, &t);
    Send(std::move(c));
}

void UITowerSelect::OnCommand(const PlayerCommand& c, bool applied) {
    UITowerSelect* p = instance.get();
    if (!p) {
        return;
    }
    switch (c.action) {
    case CommandAction::Place:
        if (applied) {
            Hide(true);
        }
        break;
    case CommandAction::Upgrade: {
        if (applied) {
            // An upgrade that went through completes the lesson, so the panel closes even with the
            // hint up. The refusal below uses Hide, which leaves a lesson open for another try.
            Hide2(true);
            break;
        }
        // Refused while the tower is busy: the panel stays; refused for money or for want of a level:
        // it closes, as after a tap.
        const UnitTower* t = TowerAt(ResolveCommandTarget(c));
        // A target that no longer resolves to a tower counts as not busy and closes the panel too.
        if (!t || !(t->is_upgrade_in_progress || t->is_build_in_progress || t->InConstruction() ||
                    t->is_selling)) {
            Hide(true);
        }
        break;
    }
    case CommandAction::Sell:
        if (applied) {
            Hide2(true);
        }
        break;
    default:
        break;
    }
}

void UITowerSelect::OnSellButtonDown(engine::GameObject* /*uiObj*/, int /*pointerID*/) {
    saved_time = GameNow();
    pressedSell_ = true;
}

void UITowerSelect::OnSellButtonUp(engine::GameObject* /*uiObj*/, int /*pointerID*/) {
    UnitTower* t = sTower.get();
    const bool pressed = pressedSell_;
    pressedSell_ = false;
    // A release counts only after a press on this same showing of the panel; a tower already being
    // sold asks no second question.
    if (!t || !pressed || t->is_selling || !showing) {
        return;
    }
    // Unlike the upgrade, a sale's tap is measured in game time.
    if (GameNow() - saved_time > kTapLimit) {
        // At time scale 2 a press of 0.2 real seconds reads as 0.4, over the 0.25 limit, and is
        // dropped.
        return;
    }
    if (!UIHooks::ask_confirm) {
        engine::LogWarning("tower panel: no confirm dialog in the scene; nothing sold");
        return;
    }
    ConfirmQuestion q;
    q.title = std::string(text_localization::sell_filter_title);
    q.yes = std::string(text_localization::sell_filter_like);
    q.no = std::string(text_localization::sell_filter_unlike);
    const engine::Ref<UnitTower> tower = sTower;
    // The answer comes later, when the panel may be gone or show another tower. Comparing with the
    // captured reference makes a late yes do nothing instead of selling the wrong one.
    q.onYes = [tower] {
        if (UITowerSelect* p = instance.get(); p && p->sTower == tower) {
            p->yes_callback();
        }
    };
    q.resumeOnClose = true;
    UIHooks::ask_confirm(q);
}

void UITowerSelect::yes_callback() {
    UnitTower* t = sTower.get();
    // Two references to a vanished tower can still compare equal, so the tower itself is checked
    // before the command is built.
    if (!t) {
        return;
    }
    PlayerCommand c;
    c.action = CommandAction::Sell;
    SetCommandTarget(c, t);
    Send(std::move(c));
}

void UITowerSelect::OnTargetModeButton(engine::GameObject* /*uiObj*/, int /*pointerID*/) {
    UnitTower* t = sTower.get();
    if (!t || !buttons_.targetModeVisible) {
        return;
    }
    PlayerCommand c;
    c.action = CommandAction::TargetMode;
    // Steps through modes 0 to 4 and wraps: from 4, (4 + 1) % 5 is 0. The caption is left alone
    // here, since Update rewrites it once the tower's mode has really changed.
    c.mode = (int(t->targetMode) + 1) % 5;
    SetCommandTarget(c, t);
    Send(std::move(c));
}

} // namespace ZORV
