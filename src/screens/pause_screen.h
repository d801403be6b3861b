#pragma once
// The in-level menu: freezes the game while open and offers resume, restart and the rating question, and,
// beyond those, the way back to the menu scene, sound on/off and the language.
#include <functional>

#include "platform/engine/handle.h"
#include "platform/engine/singleton.h"
#include "ui/ui_object.h"
#include "ui/ui_screen.h"

namespace engine {
class Text;
}

namespace ZORV {

struct PauseScreenHooks {
    static inline std::function<bool()> isMuted;       // the sound's state
    static inline std::function<void(bool)> setMuted;  // kept in the prefs by the sound side
    static inline std::function<void()> resetFreshAttempt; // hand size, cameras: state of later layers
    static inline std::function<bool()> isColorBlind;      // the palette's state
    static inline std::function<void(bool)> setColorBlind; // kept in the prefs by the presentation side
};

class UIPauseScreen : public UIScreen {
    ZORV_COMPONENT(UIPauseScreen)
public:
    // Found by child name when unset.
    UIButton buttonResume, buttonRestart, buttonRate, buttonMenu, buttonSound, buttonLanguage;
    UIButton buttonColours;  // the colour-blind palette on/off
    engine::ObjectRef panel; // "Panel"
    engine::Ref<engine::Text> lvl_name;
    bool is_need_to_resume = true;

    static inline engine::Singleton<UIPauseScreen> instance;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void _Show(float duration) override;
    void _Hide(float duration) override;
    using UIScreen::_Hide;
    using UIScreen::_Show;

    static void Show();
    static void Hide();
    static bool IsShown();
    // The HUD's pause button: freezes or unfreezes without the menu.
    static void switch_timerun();
    // The state a restart starts from, shared by both restart buttons.
    static void ResetForFreshAttempt();

    void OnResumeButton();
    void OnRestartButton();
    void OnRateButton();
    void OnMenuButton();
    void OnSoundButton();
    void OnLanguageButton();
    void OnColoursButton();

private:
    void UpdateRateButton();
    void UpdateSettingLabels();
    bool shown_ = false;
};

} // namespace ZORV
