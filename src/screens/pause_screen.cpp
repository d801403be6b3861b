/*
 * Runs the pause menu: it freezes the game on opening, offers resume, restart, rating, the main
 * menu and three settings, and unfreezes on closing. is_need_to_resume controls the closing half:
 * _Show sets it to true, and code that must keep the game frozen clears it before calling Hide.
 * The settings live behind hooks and in the save, and the labels are rebuilt from them after each
 * change. Restart goes through an ad and a reset that the game-over screen shares.
 */
#include "screens/pause_screen.h"

#include "core/game_control.h"
#include "core/language.h"
#include "core/system_language.h"
#include "core/tdsave.h"
#include "economy/enemy_purchase.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/ui/ui_widgets.h"
#include "screens/ad_interstitial.h"
#include "screens/confirm.h"
#include "screens/game_over_screen.h"
#include "screens/game_over_rules.h"
#include "screens/screen_parts.h"
#include "ui/game_freeze.h"
#include "ui/ui.h"
#include "ui/ui_actions.h"

namespace ZORV {

namespace {

constexpr const char* kResume = "pause.resume";
constexpr const char* kRestart = "pause.restart";
constexpr const char* kRate = "pause.rate";
constexpr const char* kMenu = "pause.menu";
constexpr const char* kSound = "pause.sound";
constexpr const char* kLanguage = "pause.language";
constexpr const char* kToggle = "pause.toggle";
constexpr const char* kColours = "pause.colours";

void SizeButton(UIButton& b, float w, float h) {
    if (engine::RectTransform* r = b.rectT.get()) {
        r->SetSize({w, h});
    }
}

} // namespace

void UIPauseScreen::Awake() {
    UIScreen::Awake();
    instance.Set(this);
}

void UIPauseScreen::OnDestroy() {
    instance.Release(this);
    // Most of these actions capture this object, so all are removed together with it.
    for (const char* a : {kResume, kRestart, kRate, kMenu, kSound, kLanguage, kToggle, kColours}) {
        UIActions::Unregister(a);
    }
}

void UIPauseScreen::Start() {
    UIScreen::Start();
    engine::GameObject& root = gameObject();
    if (!panel) {
        panel = root.Find("Panel");
    }
    if (!lvl_name) {
        lvl_name = FindLabel(root, "Panel/lvl_name");
    }
    buttonResume = BindButton(root, "Panel/Resume", kResume);
    buttonRestart = BindButton(root, "Panel/Restart", kRestart);
    buttonRate = BindButton(root, "Panel/Rate", kRate);
    buttonMenu = BindButton(root, "Panel/Menu", kMenu);
    buttonSound = BindButton(root, "Panel/Sound", kSound);
    buttonLanguage = BindButton(root, "Panel/Language", kLanguage);
    UIActions::Register(kResume, [this] { OnResumeButton(); });
    UIActions::Register(kRestart, [this] { OnRestartButton(); });
    UIActions::Register(kRate, [this] { OnRateButton(); });
    UIActions::Register(kMenu, [this] { OnMenuButton(); });
    UIActions::Register(kSound, [this] { OnSoundButton(); });
    UIActions::Register(kLanguage, [this] { OnLanguageButton(); });
    // One action serves both ways, so the same trigger opens a closed menu and closes an open one.
    UIActions::Register(kToggle, [] { IsShown() ? Hide() : Show(); });
    buttonColours = BindButton(root, "Panel/Colours", kColours);
    UIActions::Register(kColours, [this] { OnColoursButton(); });
    UpdateRateButton();
    UpdateSettingLabels();
    // The callback looks the screen up when it is called instead of capturing this, so it does
    // nothing once the instance is gone.
    confirm::on_rate_cancelled = [] {
        if (UIPauseScreen* p = instance.get()) {
            p->UpdateRateButton();
        }
    };
    gameObject().SetActive(false);
}

// The rate button stays visible here whatever the saved flag says, so resume and restart always
// take the compact height of 48 that leaves room for it.
void UIPauseScreen::UpdateRateButton() {
    buttonRate.SetActive(true);
    SizeButton(buttonResume, 240, GameOverView::kCompactButton);
    SizeButton(buttonRestart, 240, GameOverView::kCompactButton);
}

void UIPauseScreen::UpdateSettingLabels() {
    // An empty hook reads as not muted, so the label then says that sound is on. The colour-blind
    // setting below falls back to off in the same way.
    const bool muted = PauseScreenHooks::isMuted && PauseScreenHooks::isMuted();
    SetText(buttonSound.lbMain, muted ? "[ru]Звук: выкл[/ru][en]Sound: off[/en]" : "[ru]Звук: вкл[/ru][en]Sound: on[/en]");
    // Needs no test of the current language: each variant names its own language, so the text that
    // is shown is also the right answer.
    SetText(buttonLanguage.lbMain, "[ru]Язык: русский[/ru][en]Language: English[/en]");
    const bool colorBlind = PauseScreenHooks::isColorBlind && PauseScreenHooks::isColorBlind();
    SetText(buttonColours.lbMain, colorBlind ? "[ru]Дальтонизм: вкл[/ru][en]Colour-blind: on[/en]"
                                             : "[ru]Дальтонизм: выкл[/ru][en]Colour-blind: off[/en]");
}

void UIPauseScreen::_Show(float duration) {
    // Set anew on each opening, because the rating button or the game-over screen may have left it
    // false, and the game would then stay frozen after resume.
    is_need_to_resume = true;
    shown_ = true;
    SetText(lvl_name, PauseTitle(GameControl::current_lvl));
    UpdateSettingLabels();
    GameFreeze::set_pause_mode();
    UIScreen::_Show(false, duration);
    InitAds();
}

// Unfreezes at once and lets the panel fade afterwards, so play is already running during the
// fade. With the flag false only the panel goes.
void UIPauseScreen::_Hide(float duration) {
    shown_ = false;
    if (is_need_to_resume) {
        GameFreeze::set_play_mode();
    }
    UI::FadeOut(canvasGroup.get(), duration, &gameObject());
}

void UIPauseScreen::Show() {
    if (UIPauseScreen* s = instance.get()) {
        s->_Show(kFadeDuration);
    }
}

void UIPauseScreen::Hide() {
    if (UIPauseScreen* s = instance.get()) {
        s->_Hide(kFadeDuration);
    }
}

bool UIPauseScreen::IsShown() {
    UIPauseScreen* s = instance.get();
    return s && s->shown_;
}

void UIPauseScreen::switch_timerun() {
    if (GameFreeze::IsFrozen()) {
        GameFreeze::set_play_mode();
    } else {
        GameFreeze::set_pause_mode();
    }
}

// Clears state that is not held by this screen and would otherwise carry over into the new
// attempt: the tutorial step, the UI state and the enemy's lists of used towers. Both restart
// buttons call it just before RestartLevel; the hook lets other parts add their own reset.
void UIPauseScreen::ResetForFreshAttempt() {
    GameControl::tutorial_step = 0;
    GameControl::current_ui_state_is_active = true;
    EnemyPurchase::attack_used_towers_ids.clear();
    EnemyPurchase::defence_used_towers_ids.clear();
    if (PauseScreenHooks::resetFreshAttempt) {
        PauseScreenHooks::resetFreshAttempt();
    }
}

void UIPauseScreen::OnResumeButton() {
    SendEvent("OnResumeButton", false);
    Hide();
}

void UIPauseScreen::OnRestartButton() {
    SendEvent("OnRestartButton", false);
    InitAds();
    // The menu stays open and the game frozen until the callback runs. Hide then unfreezes, and
    // the reset comes before the restart so that the level starts from cleared state.
    ShowAdThen([] {
        SendEvent("OnRestartButtonAds", false);
        Hide();
        ResetForFreshAttempt();
        GameControl::RestartLevel();
    });
}

void UIPauseScreen::OnRateButton() {
    SendEvent("OnRateButton PauseScreen", false);
    TDSave::SetRateDisabled(true);
    UpdateRateButton();
    if (confirm* c = confirm::instance.get()) {
        // The opposite of the game-over screen's choice: true keeps FreezeCheck from freezing the
        // game again after the answer, since here there is a level to return to.
        c->is_need_to_resume = true;
    }
    UIGameOverScreen::show_rate_filter_window(false);
    // The game stays frozen under the question; its answer or cancel resumes it.
    is_need_to_resume = false;
    Hide();
}

void UIPauseScreen::OnMenuButton() {
    SendEvent("OnMenuButton PauseScreen", false);
    // Hiding first takes the game out of pause mode before the main menu is opened.
    Hide();
    GameControl::MainMenu();
}

void UIPauseScreen::OnSoundButton() {
    const bool muted = PauseScreenHooks::isMuted && PauseScreenHooks::isMuted();
    if (PauseScreenHooks::setMuted) {
        PauseScreenHooks::setMuted(!muted);
    }
    // The label is read back from the hook and not from the value just sent, so it shows the state
    // that really holds. With no setter the text stays as it was.
    UpdateSettingLabels();
}

void UIPauseScreen::OnColoursButton() {
    const bool on = PauseScreenHooks::isColorBlind && PauseScreenHooks::isColorBlind();
    if (PauseScreenHooks::setColorBlind) {
        PauseScreenHooks::setColorBlind(!on);
    }
    UpdateSettingLabels();
}

void UIPauseScreen::OnLanguageButton() {
    TDSave::ToggleLanguage();
    UpdateSettingLabels();
    // The title was put together when the menu opened, so it is built and set again for the new
    // language.
    SetText(lvl_name, PauseTitle(GameControl::current_lvl));
}

} // namespace ZORV
