/*
 * Runs the HUD's buttons and the caption of the map on view. A click or its key calls the same
 * On... handler, which checks the tutorial rules and sends a player command or calls a hook;
 * ApplySpeed, ApplyPause and the set functions then make the change visible. Start must find the
 * buttons, store both map pictures and cache the captions before it draws the current state and
 * subscribes. The map choice and the cached speed are static, so they do not depend on a HUD
 * instance. Update drives the help button's slide, the spawn countdown, the pause glyphs and the
 * keys.
 */
#include "screens/ui_hud_button.h"
#include "ui/command_runner.h"

#include <cstdio>

#include "core/game_control.h"
#include "core/text_localization.h"
#include "core/zorv.h"
#include "economy/enemy_panel.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/ui/ui_events.h"
#include "platform/ui/ui_widgets.h"
#include "screens/hud_hooks.h"
#include "screens/ui_message.h"
#include "ui/apply_command.h"
#include "ui/click_build.h"
#include "waves/spawn_manager.h"

namespace ZORV {

namespace {

constexpr float kHelpStartX = 163;
constexpr float kHelpRestX = -74;
constexpr float kHelpAcceleration = 0.334f;
// At or above this the game runs; below it is frozen.
constexpr float kRunningScale = 0.1f;

// Without a current engine the event is dropped, so handlers can report without checking first.
void Analytics(std::string name, engine::AnalyticsParams params = {}) {
    if (engine::Engine* eng = engine::Engine::Current()) {
        eng->analytics().CustomEvent(std::move(name), std::move(params));
    }
}

// True means the press must be refused. In the tutorial only step 3 lets it through: step 2 gives
// true, while step 3 gives false unless the upgrade tutor is shown, which blocks outside the
// tutorial as well.
bool InTutorialGate() {
    return (GameControl::is_in_tutorial_mode && GameControl::tutorial_step != 3) ||
           HudHooks::UpgradeTutorShown();
}

engine::RectTransform* RectOf(const HudItem& item) {
    engine::GameObject* r = item.root();
    return r ? r->GetComponent<engine::RectTransform>() : nullptr;
}

} // namespace

// The two tower flags belong together and are reset as a pair. Nothing is redrawn here; Start
// draws the button and caption from is_in_towers_mode.
void UIHUDButton::ResetStatics() {
    is_in_towers_mode = true;
    cachedTimeScale2 = 1;
    screen_name::is_in_tower_state = true;
}

void UIHUDButton::Awake() {
    instance.Claim(this);
}

void UIHUDButton::OnDestroy() {
    instance.Release(this);
}

void UIHUDButton::OnEnable() {
    // Set ahead of the early return, so the HUD claims the game keys from its first enable, even
    // though the subscriptions wait for Start.
    ClickBuild::hudOwnsGameKeys = true;
    if (!started_) {
        return; // Start subscribes once the buttons are found
    }
    onEnableSpawn_.Set(ZORV::onEnableSpawnE, [this] { OnEnableSpawn(); });
    onCountDown_.Set(ZORV::onSpawnCountDownE, [this] { OnSpawnCountDown(); });
    onNewWave_.Set(ZORV::onNewWaveE, [this](int w) { UpdateWaveDisplay(w); });
}

void UIHUDButton::OnDisable() {
    ClickBuild::hudOwnsGameKeys = false;
    onEnableSpawn_.Reset();
    onCountDown_.Reset();
    onNewWave_.Reset();
}

void UIHUDButton::Start() {
    engine::GameObject& self = gameObject();
    buttonSpawn.Init(self.Find("ButtonSpawn"));
    buttonHelp.Init(self.Find("ButtonHelp"));
    buttonPerk.Init(self.Find("ButtonPerk"));
    buttonFF.Init(self.Find("ButtonFF"));
    buttonPause.Init(self.Find("ButtonPause"));
    buttonMode.Init(self.Find("ButtonMode"));
    buttonMenu.Init(self.Find("ButtonMenu"));
    if (engine::GameObject* p = buttonPause.root()) {
        play = p->Find("play");
        pause = p->Find("pause");
    }
    auto bind = [this](HudItem& item, void (UIHUDButton::*handler)()) {
        if (engine::Button* b = item.button.get()) {
            b->onClick.Add([this, handler] { (this->*handler)(); });
        }
    };
    buttonSpawn.SetActive(false);
    bind(buttonSpawn, &UIHUDButton::OnSpawnButton);
    buttonSpawn.SetText(text_localization::get_locale(text_localization::spawn));
    buttonSpawn.SetActive(true);
    bind(buttonHelp, &UIHUDButton::OnHelpButton);
    // Hidden at start unless the enemy mode is available; the showModeButton wave hook can bring
    // the button back later.
    buttonMode.SetActive(enemy_panel::is_enemy_mode_avaiable());
    if (GameControl::is_in_tutorial_mode) {
        button_help_deactivate();
    } else if (HudHooks::InteractAvailable()) {
        button_help_activate();
    }
    if (HudHooks::PerkEnabled() && buttonPerk.root()) {
        bind(buttonPerk, &UIHUDButton::OnPerkButton);
    } else {
        buttonPerk.SetActive(false);
    }
    bind(buttonFF, &UIHUDButton::OnFFButton);
    bind(buttonPause, &UIHUDButton::OnPauseButton);
    bind(buttonMode, &UIHUDButton::OnModeButton);
    bind(buttonMenu, &UIHUDButton::OnMenuButton);
    // Both pictures must be read before the set functions run below, because those overwrite this
    // image with the stored sprite and colour.
    if (engine::Image* img = buttonMode.imgMain.get()) {
        tower_mode_pic = {img->sprite, img->color};
    }
    if (engine::Image* other = ChildImage(buttonMode.root(), "ImageAttack")) {
        attack_mode_pic = {other->sprite, other->color};
        // The child only supplies the attack picture. It is hidden because the switch repaints the
        // main image and does not swap objects.
        ShowObject(&other->gameObject(), false);
    }
    // The 0.1 is a margin around the slow speed: if that speed is 1, a scale of 2 reads "2x",
    // while 1 or a frozen 0 reads "1x".
    buttonFF.SetText(engine::Time::timeScale() > GameControl::slow_time_scale + 0.1 ? "2x" : "1x");
    // Needed before the set functions below, which copy the cached captions into the label.
    screen_name::Cache();
    if (is_in_towers_mode) {
        set_tower_state();
    } else {
        set_attack_state();
    }
    SyncPauseGlyphs();
    started_ = true;
    // Called by hand because the first enable returned early. Setting started_ first lets it get
    // past that check and subscribe.
    OnEnable();
}

// ---- freeze ----

void UIHUDButton::set_pause_mode() {
    // The play glyph shows while the game is frozen, as the offer to resume. The freeze itself is
    // outside the test, so it is applied with no HUD present too.
    if (UIHUDButton* h = instance.get()) {
        ShowObject(h->play.get(), true);
        ShowObject(h->pause.get(), false);
    }
    GameFreeze::set_pause_mode();
}

void UIHUDButton::set_play_mode() {
    if (UIHUDButton* h = instance.get()) {
        ShowObject(h->play.get(), false);
        ShowObject(h->pause.get(), true);
    }
    GameFreeze::set_play_mode();
}

void UIHUDButton::SyncPauseGlyphs() {
    // The glyphs follow the speed itself, whoever changed it.
    const bool frozen = engine::Time::timeScale() < kRunningScale;
    ShowObject(play.get(), frozen);
    ShowObject(pause.get(), !frozen);
}

// ---- map switch ----

void UIHUDButton::set_tower_state() {
    // Stored before the HUD is looked up, so the choice holds even without an instance and the
    // next Start draws it.
    is_in_towers_mode = true;
    if (UIHUDButton* h = instance.get()) {
        if (engine::Image* img = h->buttonMode.imgMain.get()) {
            img->sprite = h->tower_mode_pic.sprite;
            img->color = h->tower_mode_pic.color;
        }
    }
    screen_name::set_tower_state();
}

void UIHUDButton::set_attack_state() {
    is_in_towers_mode = false;
    if (UIHUDButton* h = instance.get()) {
        if (engine::Image* img = h->buttonMode.imgMain.get()) {
            img->sprite = h->attack_mode_pic.sprite;
            img->color = h->attack_mode_pic.color;
        }
    }
    screen_name::set_attack_state();
}

void UIHUDButton::switch_mode() {
    if (UIHUDButton* h = instance.get()) {
        h->OnModeButton();
    }
}

// Checks run from general to particular: interaction allowed, tutorial gate, then a repeated press
// in the tutorial. The first two tell the player why nothing happens; the last is silent.
void UIHUDButton::OnModeButton() {
    if (!HudHooks::InteractAvailable()) {
        GameControl::InvalidAction(std::string(text_localization::onboarding_ongoing));
        return;
    }
    if (engine::RectTransform* rt = RectOf(buttonMode)) {
        rt->SetSize({73, 73});
    }
    if (InTutorialGate()) {
        GameControl::InvalidAction(std::string(text_localization::onboarding_ongoing));
        return;
    }
    // Once a press has been accepted, further presses during the tutorial are ignored, so the
    // lesson cannot be switched back and forth.
    if (GameControl::is_in_tutorial_mode && tutorial_pressed) {
        return;
    }
    tutorial_pressed = true;
    if (GameControl::is_in_tutorial_mode) {
        Analytics("tutorial_3_5");
    } else {
        // Logged before the switch, so the value is the map being left.
        Analytics("OnModeButton", {{"is_in_towers_mode", is_in_towers_mode}});
    }
    if (HudHooks::sendSwitchMap) {
        HudHooks::sendSwitchMap();
    } else {
        ApplyModeSwitch();
    }
}

// The direct switch, used by the button when no sendSwitchMap hook is set. The flight's first
// argument is true towards the attack map and false towards the towers. Only the way to the attack
// map freezes the game in the tutorial.
void UIHUDButton::ApplyModeSwitch() {
    if (is_in_towers_mode) {
        set_attack_state();
        if (GameControl::is_in_tutorial_mode) {
            // The lesson resumes the game once the camera has arrived.
            set_pause_mode();
            if (HudHooks::flyToScreen) {
                HudHooks::flyToScreen(true, [] { set_play_mode(); });
            } else {
                // With no flight there is no arrival to wait for, so the game resumes at once;
                // otherwise it would stay frozen.
                set_play_mode();
            }
        } else if (HudHooks::flyToScreen) {
            HudHooks::flyToScreen(true, {});
        }
    } else {
        set_tower_state();
        if (HudHooks::flyToScreen) {
            HudHooks::flyToScreen(false, {});
        }
    }
}

// ---- help ----

void UIHUDButton::button_help_activate() {
    UIHUDButton* h = instance.get();
    if (!h) {
        return;
    }
    h->buttonHelp.SetText(text_localization::get_locale(text_localization::help_btn));
    h->buttonHelp.SetActive(true);
    h->help_btn_activated = true;
    if (engine::RectTransform* rt = RectOf(h->buttonHelp)) {
        // Puts the button at the start of its slide; Update moves it from here while
        // help_btn_activated is set.
        rt->anchoredPosition.x = kHelpStartX;
    }
}

void UIHUDButton::button_help_deactivate() {
    if (UIHUDButton* h = instance.get()) {
        h->buttonHelp.SetActive(false);
        h->help_btn_activated = false;
    }
}

// Moves by the current step, then enlarges it, so the slide speeds up. From 163 with a step of 0,
// x goes 163, 162.666, 161.998; the 38th step reaches about -71.8 and the 39th about -84.5, which
// is past -74 and ends the slide.
void UIHUDButton::HelpSlideStep(float& x, float& step) {
    x -= step;
    step += kHelpAcceleration;
}

void UIHUDButton::OnHelpButton() {
    Analytics("on_help_btn", {{"current_lvl", GameControl::current_lvl}});
    UIMessage::hide();
    // The help screen freezes the game itself, as a player command, so a replay freezes too.
    if (HudHooks::showHelpScreen) {
        HudHooks::showHelpScreen();
    } else {
        set_pause_mode();
        engine::LogInfo("HUD: no help screen in this scene");
    }
}

// ---- spawn ----

void UIHUDButton::OnEnableSpawn() {
    buttonSpawn.SetActive(true);
}

// The wave number is not used: a new wave of whatever number takes the spawn button away until
// onEnableSpawnE shows it again.
void UIHUDButton::UpdateWaveDisplay(int) {
    buttonSpawn.SetActive(false);
}

void UIHUDButton::OnSpawnButton() {
    PlayerCommand c;
    c.action = CommandAction::NextWave;
    SendPlayerCommand(std::move(c));
    // Hidden at once without waiting for onNewWaveE, since the command may be queued and take
    // effect later.
    buttonSpawn.SetActive(false);
}

void UIHUDButton::OnSpawnCountDown() {
    coutingDown = true;
    // Writes the first countdown label immediately; Update repeats the step until the time runs
    // out.
    SpawnStep();
}

// Keeps one decimal and writes both languages, leaving the choice to get_locale. For 4.26 the
// English part is "Spawn (4.3s)". A number too long for the buffer is cut short, not written past
// its end.
std::string UIHUDButton::CountdownText(float t) {
    char f1[32];
    std::snprintf(f1, sizeof f1, "%.1f", double(t));
    return std::string("[ru]Старт (") + f1 + "s)[/ru][en]Spawn (" + f1 + "s)[/en]";
}

void UIHUDButton::SpawnStep() {
    if (!coutingDown) {
        return;
    }
    const float t = SpawnManager::GetTimeToNextWave();
    if (t > 0) {
        buttonSpawn.SetText(text_localization::get_locale(CountdownText(t)));
    } else {
        // At zero or below, the plain label returns and the flag is cleared, so later frames leave
        // the text alone.
        buttonSpawn.SetText(text_localization::get_locale(text_localization::spawn));
        coutingDown = false;
    }
}

// ---- speed, pause, menu, perks ----

void UIHUDButton::OnFFButton() {
    if (!HudHooks::InteractAvailable() || InTutorialGate()) {
        GameControl::InvalidAction(std::string(text_localization::onboarding_ongoing));
        return;
    }
    const double scale = engine::Time::timeScale();
    Analytics("OnFFButton", {{"Time.timeScale", scale}});
    PlayerCommand c;
    c.action = CommandAction::Speed;
    // A frozen game counts as slow: the press goes to fast.
    c.fast = scale < GameControl::slow_time_scale + 0.1;
    SendPlayerCommand(std::move(c));
}

void UIHUDButton::ApplySpeed(bool fast) {
    if (fast) {
        GameControl::SetFastSpeed();
    } else {
        GameControl::SetNormalSpeed();
    }
    if (UIHUDButton* h = instance.get()) {
        h->buttonFF.SetText(fast ? "2x" : "1x");
    }
    GameControl::ui_state(!fast);
}

void UIHUDButton::OnPauseButton() {
    if (GameControl::is_in_tutorial_mode || HudHooks::UpgradeTutorShown()) {
        return;
    }
    Analytics("OnPauseButton", {{"was_play_active", play.get() && play->activeSelf()}});
    PlayerCommand c;
    c.action = CommandAction::Pause;
    // The command carries the wanted state, not a toggle: a running game asks for a freeze, a
    // frozen one for a resume.
    c.pause = engine::Time::timeScale() >= kRunningScale;
    // The speed the freeze interrupted comes back with the resume.
    const bool backToFast = !c.pause && cachedTimeScale2 > GameControl::slow_time_scale + 0.1f;
    SendPlayerCommand(std::move(c));
    if (backToFast) {
        PlayerCommand fast;
        fast.action = CommandAction::Speed;
        fast.fast = true;
        // Must follow the resume: ApplyPause writes "1x" and ApplySpeed then "2x". In the other
        // order the label would end at "1x".
        SendPlayerCommand(std::move(fast));
    }
}

void UIHUDButton::ApplyPause(bool freeze) {
    if (freeze) {
        set_pause_mode();
        return;
    }
    // A recorded resume means the normal speed; the button adds a speed command to get back to fast.
    cachedTimeScale2 = GameControl::slow_time_scale;
    set_play_mode();
    if (UIHUDButton* h = instance.get()) {
        h->buttonFF.SetText("1x");
    }
    GameControl::ui_state(true);
}

void UIHUDButton::OnMenuButton() {
    if (GameControl::is_in_tutorial_mode || HudHooks::UpgradeTutorShown()) {
        GameControl::InvalidAction(std::string(text_localization::onboarding_ongoing));
        return;
    }
    Analytics("OnMenuButton");
    if (HudHooks::showPauseScreen) {
        HudHooks::showPauseScreen();
    } else {
        engine::LogInfo("HUD: no pause screen in this scene");
    }
}

void UIHUDButton::OnPerkButton() {
    if (HudHooks::showPerkScreen) {
        HudHooks::showPerkScreen();
    }
}

// ---- every frame ----

void UIHUDButton::Update() {
    if (help_btn_activated) {
        engine::RectTransform* rt = RectOf(buttonHelp);
        // The slide runs while the button is shown and right of its resting place. Otherwise dd
        // returns to 0, so the next slide starts from a standstill.
        if (rt && buttonHelp.active() && rt->anchoredPosition.x > kHelpRestX) {
            HelpSlideStep(rt->anchoredPosition.x, dd);
        } else {
            dd = 0;
        }
    } else {
        dd = 0;
    }
    SpawnStep();
    SyncPauseGlyphs();

    engine::Engine* eng = engine::Engine::Current();
    const engine::UIEventSystem* ui = engine::UIEventSystem::Current();
    // While a UI element has the focus, typed letters must not press HUD buttons. The slide,
    // countdown and glyphs above still run.
    if (!eng || (ui && ui->focused())) {
        return;
    }
    const engine::Input& in = eng->input();
    // The keys press the buttons, with the buttons' own rules. The key list has no N: its typed
    // character stands in.
    const std::string& typed = in.typedText();
    if (typed.find('n') != std::string::npos || typed.find('N') != std::string::npos) {
        OnSpawnButton();
    }
    if (in.GetKeyDown(engine::Key::F)) {
        OnFFButton();
    }
    if (in.GetKeyDown(engine::Key::P) || in.GetKeyDown(engine::Key::Space)) {
        OnPauseButton();
    }
    // Tab respects the button's visibility, so the map cannot be switched by key while the button
    // is hidden.
    if (in.GetKeyDown(engine::Key::Tab) && buttonMode.active()) {
        OnModeButton();
    }
    if (in.GetKeyDown(engine::Key::Escape)) {
        OnMenuButton();
    }
}

// ---- caption ----

void screen_name::Cache() {
    towers_desp_ru = text_localization::get_locale(Language::Russian, text_localization::td_screen);
    towers_desp_en = text_localization::get_locale(Language::English, text_localization::td_screen);
    attack_desp_ru = text_localization::get_locale(Language::Russian, text_localization::factory_screen);
    attack_desp_en = text_localization::get_locale(Language::English, text_localization::factory_screen);
}

namespace {
engine::Text* Caption() {
    UIHUDButton* h = UIHUDButton::instance.get();
    // The caption sits under the mode button, so it is null without a HUD or without that child.
    return h ? ChildText(h->buttonMode.root(), "screen_name") : nullptr;
}
} // namespace

void screen_name::set_tower_state() {
    engine::Text* t = Caption();
    if (!t) {
        engine::LogDebug("screen_name: no caption");
        return;
    }
    // Reached only with a caption present, so a call without one leaves the flag as it was.
    is_in_tower_state = true;
    t->text = CurrentLanguage() == Language::Russian ? towers_desp_ru : towers_desp_en;
}

void screen_name::set_attack_state() {
    engine::Text* t = Caption();
    if (!t) {
        engine::LogDebug("screen_name: no caption");
        return;
    }
    is_in_tower_state = false;
    t->text = CurrentLanguage() == Language::Russian ? attack_desp_ru : attack_desp_en;
}

// Flips the caption alone; the button picture and is_in_towers_mode stay as they are.
void screen_name::switch_state() {
    if (is_in_tower_state) {
        set_attack_state();
    } else {
        set_tower_state();
    }
}

} // namespace ZORV
