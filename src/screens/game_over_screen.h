#pragma once
// The end of a level: a win announces the research it unlocked and stores the next level; a loss offers
// a restart. Shown when either side's lives run out or the last wave is cleared; the game stays frozen
// and nothing counts on behind it.
#include <functional>
#include <string>

#include "platform/engine/handle.h"
#include "platform/engine/singleton.h"
#include "ui/ui_object.h"
#include "ui/ui_screen.h"

namespace engine {
class Text;
}

namespace ZORV {

struct GameOverHooks {
    static inline std::function<void()> resetHandSize; // continue starts the next level with two cards
};

class UIGameOverScreen : public UIScreen {
    ZORV_COMPONENT(UIGameOverScreen)
public:
    engine::Ref<engine::Text> lbGameOverMsg; // "Panel/Message"
    engine::Ref<engine::Text> Lvl_name2;     // "Panel/Title"
    engine::ObjectRef hint;                  // "Panel/hint"
    UIButton buttonContinue, buttonRestart, buttonRate;

    static inline engine::Singleton<UIGameOverScreen> instance;
    static inline bool is_rate_disabled = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void Show(bool playerWon);
    static void Hide();
    static bool IsShown();
    // The like/dislike question; with `is_next_leven_needed` its answers go on to the next level.
    static void show_rate_filter_window(bool is_next_leven_needed);
    // The store page of the game (a setting of the build; letters, digits, '.' and '_').
    static inline std::string appId = "com.zorv.game";

    void OnContinueButton();
    void OnRestartButton();
    void OnRateButton();

private:
    void _ShowResult(bool playerWon);
    void UpdateRateButton();
    void SizeButtons(float height);
    bool shown_ = false;
};

} // namespace ZORV
