#pragma once
// The HUD's buttons: next wave with its countdown, help, perks, speed, pause, the switch between the own
// map and the enemy's, and the menu; the keys N, F, P or Space, Tab and Esc press them. The buttons that
// change the game send player commands, so recorded games replay.
// It also owns the freeze the rest of the game uses: set_pause_mode keeps the running speed and
// set_play_mode brings it back.
#include <string>

#include "core/event.h"
#include "platform/engine/component.h"
#include "platform/engine/singleton.h"
#include "screens/hud_item.h"
#include "ui/game_freeze.h"

namespace ZORV {

class UIHUDButton : public engine::Component {
    ZORV_COMPONENT(UIHUDButton)
public:
    // Found by child name under the component's object at start.
    HudItem buttonSpawn; // "ButtonSpawn"
    HudItem buttonHelp;  // "ButtonHelp"
    HudItem buttonPerk;  // "ButtonPerk", may be absent
    HudItem buttonFF;    // "ButtonFF"
    HudItem buttonPause; // "ButtonPause", with the glyphs "play" and "pause"
    HudItem buttonMode;  // "ButtonMode", with "ImageAttack" (the other mode's picture) and "screen_name"
    HudItem buttonMenu;  // "ButtonMenu"
    engine::ObjectRef play, pause;

    bool help_btn_activated = false;
    bool coutingDown = false;
    bool is_need_to_scale_up = true;
    bool is_need_to_scale_down = false;
    float dd = 0;
    bool tutorial_pressed = false;
    struct Picture {
        std::string sprite;
        engine::Color color;
    } tower_mode_pic, attack_mode_pic;

    static inline engine::Singleton<UIHUDButton> instance;
    static inline bool is_in_towers_mode = true;
    // The speed a freeze interrupted, to come back to.
    // The speed a resume returns to, shared with every other freeze of the game.
    static inline float& cachedTimeScale2 = GameFreeze::cachedTimeScale2;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void set_pause_mode();
    static void set_play_mode();
    static void set_tower_state();
    static void set_attack_state();
    static void switch_mode();
    static void button_help_activate();
    static void button_help_deactivate();

    // The press handlers.
    void OnSpawnButton();
    void OnHelpButton();
    void OnPerkButton();
    void OnFFButton();
    void OnPauseButton();
    void OnModeButton();
    void OnMenuButton();

    // What the speed and pause commands do once carried out, and the map switch's own part.
    static void ApplySpeed(bool fast);
    static void ApplyPause(bool pause);
    static void ApplyModeSwitch();

    void OnEnableSpawn();
    void OnSpawnCountDown();
    void UpdateWaveDisplay(int wave);

    // The spawn label while counting down, `t` seconds left (bilingual).
    static std::string CountdownText(float t);
    // The help button's anchored x and step after one frame of its slide.
    static void HelpSlideStep(float& x, float& step);
    static void ResetStatics();

private:
    void SpawnStep();
    void SyncPauseGlyphs();
    Subscription<> onEnableSpawn_, onCountDown_;
    Subscription<int> onNewWave_;
    bool started_ = false;
};

// The caption of the map-switch button.
class screen_name {
public:
    static inline bool is_in_tower_state = true;
    static inline std::string towers_desp_ru, towers_desp_en, attack_desp_ru, attack_desp_en;
    static void Cache();
    static void set_tower_state();
    static void set_attack_state();
    static void switch_state();
};

} // namespace ZORV
