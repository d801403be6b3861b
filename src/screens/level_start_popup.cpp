/*
 * Shows the level number with a short countdown and then lets the player act. GameControl calls
 * Show through a hook set in Start, the Countdown routine ticks the label, and Hide fades the
 * popup out. The interaction flag is static and reaches the economy through another hook;
 * OpensInteraction decides whether the popup may open it or must leave that to a lesson.
 */
#include "screens/level_start_popup.h"

#include <cstdio>

#include "core/game_control.h"
#include "core/language.h"
#include "economy/economy_hooks.h"
#include "platform/engine/engine.h"
#include "platform/engine/fields.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/ui/ui_widgets.h"
#include "screens/screen_parts.h"
#include "ui/ui.h"

namespace ZORV {

void lvl_scr::VisitFields(engine::FieldVisitor& v) {
    v.Field("lbMain", lbMain);
    v.Field("lbMain2", lbMain2);
}

void lvl_scr::Awake() {
    UIScreen::Awake();
    instance.Set(this);
    EconomyHooks::is_interact_available = [] { return is_interact_available; };
}

void lvl_scr::OnDestroy() {
    instance.Release(this);
    EconomyHooks::is_interact_available = {};
    GameControl::hooks.showLevelTitle = {};
}

void lvl_scr::Start() {
    UIScreen::Start();
    if (!lbMain2) {
        lbMain2 = FindLabel(gameObject(), "Countdown");
    }
    gameObject().SetActive(false);
    // The hook is set only once the labels are looked up and the popup is hidden.
    GameControl::hooks.showLevelTitle = [] { Show(); };
}

std::string lvl_scr::Title(int level, bool russian) {
    return (russian ? "УРОВЕНЬ " : "LEVEL ") + std::to_string(level);
}

std::string lvl_scr::CountdownText(int i) {
    // Counts in whole tenths to avoid rounding: tick 9 gives 15, printed as "1.5". The last tick
    // is held at 1, so the text never reaches "0.0" or goes negative for a larger index.
    const int tenths = i >= kTicks - 1 ? 1 : 24 - i;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d.%d", tenths / 10, tenths % 10);
    return buf;
}

bool lvl_scr::OpensInteraction(int level) {
    // Levels 2 and 3 wait for their lesson, but only when it will really run: a restarted level 3 whose
    // lesson was already shown this run must not stay closed for good.
    if (level == 2 || level == 3) {
        // An empty hook means no lesson, so the popup opens interaction itself. Other levels never
        // ask the hook.
        return !(LevelStartHooks::lessonWillRun && LevelStartHooks::lessonWillRun(level));
    }
    return true;
}

void lvl_scr::Show() {
    lvl_scr* s = instance.get();
    if (!s) {
        return;
    }
    s->is_shown = true;
    s->_Show(true, kFadeDuration);
    if (!s->lbMain) {
        s->lbMain = FindLabel(s->gameObject(), "Text");
    }
    if (engine::Text* t = s->lbMain.get()) {
        t->text = Title(GameControl::current_lvl, CurrentLanguage() == Language::Russian);
    }
    s->StartRoutine(s->Countdown());
}

engine::Routine lvl_scr::Countdown() {
    SendEvent("level_start_popup", true);
    for (int i = 0; i < kTicks; ++i) {
        // The wait comes before the text, so "2.4" appears after the first tenth of a second, and
        // the 24 waits add up to about 2.4 seconds.
        co_await engine::WaitSeconds(0.1);
        if (engine::Text* t = lbMain2.get()) {
            t->text = CountdownText(i);
        }
    }
    is_shown = false;
    if (OpensInteraction(GameControl::current_lvl)) {
        is_interact_available = true;
        engine::LogInfo("level ", GameControl::current_lvl, ": the player may act");
    }
    Hide();
}

void lvl_scr::Hide() {
    lvl_scr* s = instance.get();
    if (!s || !s->gameObject().activeSelf()) {
        return;
    }
    UI::FadeOut(s->canvasGroup.get(), 0.15f, &s->gameObject());
    // After a full countdown the flag is already set; this line matters when Hide is called before
    // the countdown has ended.
    if (OpensInteraction(GameControl::current_lvl)) {
        is_interact_available = true;
    }
}

} // namespace ZORV
