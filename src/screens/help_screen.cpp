/*
 * Pages through the how-to-play texts while the game is frozen. The open action freezes the game
 * and calls Show, which starts at page 0, and each press of next moves step on and redraws through
 * ShowPage. Leaving by cancel unfreezes the game, while running past the last page hands over to
 * the closing lesson panel through a hook. The hooks may be empty, and each is tested before its
 * call.
 */
#include "screens/help_screen.h"

#include <string>

#include "core/text_localization.h"
#include "platform/engine/object.h"
#include "platform/ui/ui_widgets.h"
#include "ui/game_freeze.h"
#include "screens/screen_parts.h"
#include "ui/ui_actions.h"

namespace {

constexpr const char* kOpen = "help.open";
constexpr const char* kNext = "help.next";
constexpr const char* kCancel = "help.cancel";
constexpr const char* kPageTexts[help_scr::kPages] = {
    "button_tutor_0", "button_tutor_1", "button_tutor_2", "button_tutor_3", "button_tutor_4",
    "button_tutor_5", "button_tutor_6", "button_tutor_7", "button_tutor_8", "button_tutor_9",
};
// The attention counter the closing panel starts from, so that its highlight waits about 1180 frames.
constexpr int kTutorial4Counter = -1000;

} // namespace

const char* help_scr::PageText(int page) { return page >= 0 && page < kPages ? kPageTexts[page] : ""; }
// Pages 8 and 9 give -1, which equals no frame index, so ShowPage hides all the frames for them.
int help_scr::PageFrame(int page) { return page >= 0 && page < kFrames ? page : -1; }
float help_scr::PageScale(int page) { return page >= 8 ? 2.5f : 1.0f; }

void help_scr::Awake() {
    UIScreen::Awake();
    instance.Set(this);
}

void help_scr::OnDestroy() {
    instance.Release(this);
    // The next and cancel actions capture this object, so they must not outlive it.
    ZORV::UIActions::Unregister(kOpen);
    ZORV::UIActions::Unregister(kNext);
    ZORV::UIActions::Unregister(kCancel);
}

void help_scr::Start() {
    engine::GameObject& root = gameObject();
    next = ZORV::BindButton(root, "Panel/Next", kNext);
    buttonCancel = ZORV::BindButton(root, "Panel/Cancel", kCancel);
    ZORV::UIActions::Register(kNext, [this] { OnNext(); });
    ZORV::UIActions::Register(kCancel, [this] { OnCancelButton(); });
    // The HUD's help button: the game freezes before the pages open.
    ZORV::UIActions::Register(kOpen, [] {
        ZORV::GameFreeze::set_pause_mode();
        Show();
    });
    screen = root.Find("Panel");
    txt = ZORV::FindLabel(root, "Panel/Text");
    for (int i = 0; i < kFrames; ++i) {
        frames[size_t(i)] = root.Find("frame" + std::to_string(i));
    }
    gameObject().SetActive(false);
}

// Draws a page from its number alone, with nothing carried over from the page before. Page 3 shows
// frame3 at scale 1, while page 8 shows no frame and a panel 2.5 times as tall.
void help_scr::ShowPage(int page) {
    for (int i = 0; i < kFrames; ++i) {
        if (engine::GameObject* f = frames[size_t(i)].get()) {
            f->SetActive(i == PageFrame(page));
        }
    }
    if (engine::Text* t = txt.get()) {
        t->text = text_localization::Text(PageText(page));
    }
    if (engine::GameObject* s = screen.get()) {
        // Only y is replaced, so the panel keeps the x and z scale given by the scene.
        engine::Vec3 scale = s->transform().localScale();
        scale.y = PageScale(page);
        s->transform().SetLocalScale(scale);
    }
    next.SetActive(true);
}

void help_scr::Show() {
    help_scr* h = instance.get();
    if (!h) {
        return;
    }
    h->step = 0;
    h->_Show(kFadeDuration);
    is_shown = true;
    if (HelpHooks::button_help_deactivate) {
        HelpHooks::button_help_deactivate();
    }
    h->ShowPage(0);
    if (HelpHooks::set_screen_scroll) {
        HelpHooks::set_screen_scroll(false);
    }
}

void help_scr::OnNext() {
    // Without this check a press after the help has closed would count step on past the end and
    // call the closing lesson hook again.
    if (!is_shown) {
        return;
    }
    step += 1;
    // On page 9 step becomes 10, which is no longer below kPages, so the help closes. This path
    // does not call set_play_mode or bring the help button back, as cancelling does.
    if (step < kPages) {
        ShowPage(step);
        return;
    }
    Hide();
    if (HelpHooks::show_tutorial_4) {
        HelpHooks::show_tutorial_4(kTutorial4Counter);
    }
}

void help_scr::OnCancelButton() {
    if (HelpHooks::button_help_activate) {
        HelpHooks::button_help_activate();
    }
    ZORV::GameFreeze::set_play_mode();
    Hide();
}

// Shared by both ways out, so it undoes only what they have in common: the panel, the scroll lock
// and the shown flag.
void help_scr::Hide() {
    help_scr* h = instance.get();
    if (!h) {
        return;
    }
    h->next.SetActive(false);
    h->_Hide(true, 0);
    if (HelpHooks::set_screen_scroll) {
        HelpHooks::set_screen_scroll(true);
    }
    is_shown = false;
}
