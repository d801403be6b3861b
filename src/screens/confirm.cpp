#include "screens/confirm.h"

#include "core/game_control.h"
#include "core/tdsave.h"
#include "core/text_localization.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/ui/ui_widgets.h"
#include "ui/game_freeze.h"
#include "ui/ui_control.h"
#include "ui/ui_actions.h"
#include "ui/ui_hooks.h"

namespace {

// The press that opens the dialog for a question of the window's controls (the sale).
constexpr const char* kAskAction = "confirm.ask";

engine::Text* LabelOf(engine::GameObject* o) {
    engine::GameObject* t = o ? o->Find("Text") : nullptr;
    return t ? t->GetComponent<engine::Text>() : nullptr;
}

} // namespace

confirm::confirm(const confirm& o)
    : ZORV::UIScreen(o), buttonYesObj(o.buttonYesObj), buttonNoObj(o.buttonNoObj),
      buttonCancelObj(o.buttonCancelObj), panel(o.panel), is_need_to_resume(o.is_need_to_resume) {}

void confirm::VisitFields(engine::FieldVisitor& v) {
    v.Field("buttonYes", buttonYesObj);
    v.Field("buttonNo", buttonNoObj);
    v.Field("buttonCancel", buttonCancelObj);
    v.Field("panel", panel);
    v.Field("is_need_to_resume", is_need_to_resume);
}

void confirm::Awake() {
    UIScreen::Awake();
    instance.Set(this);
    engine::GameObject& self = gameObject();
    auto byName = [&](engine::ObjectRef& r, const char* name) {
        if (!r) {
            r = self.Find(name);
        }
        return r.get();
    };
    buttonYes = ZORV::UIButton(byName(buttonYesObj, "ButtonYes"));
    buttonNo = ZORV::UIButton(byName(buttonNoObj, "ButtonNo"));
    buttonCancel = ZORV::UIButton(byName(buttonCancelObj, "ButtonCancel"));
    if (!panel) {
        if (engine::GameObject* p = self.Find("Panel")) {
            panel = p->GetComponent<engine::Image>();
        }
    }
    txt = panel ? LabelOf(&panel->gameObject()) : nullptr;
    yes_txt = LabelOf(buttonYesObj.get());
    no_txt = LabelOf(buttonNoObj.get());
    // An answer may open the next level (the rating question): the presses are player commands, carried
    // out in a replay as in the window. The dialog is open in a replay too, since opening it is a command
    // (the press that asks, or the screen's press that shows it).
    engine::Ref<confirm> me(this);
    auto bind = [&](ZORV::UIButton& b, const char* action, void (confirm::*handler)()) {
        if (engine::Button* w = b.button.get()) {
            w->onClick.Add([action] { ZORV::UIActions::Press(action); });
        }
        // A second click during the fade-out answers no question.
        ZORV::UIActions::Register(action, [me, handler] {
            if (confirm* c = me.get(); c && c->is_open) {
                (c->*handler)();
            }
        });
    };
    bind(buttonYes, "confirm.yes", &confirm::OnYesButton);
    bind(buttonNo, "confirm.no", &confirm::OnNoButton);
    bind(buttonCancel, "confirm.cancel", &confirm::OnCancelButton);
    ZORV::UIActions::Register(kAskAction, [me] {
        if (confirm* c = me.get()) {
            c->OpenAsked();
        }
    });
    ZORV::UIHooks::ask_confirm = [](const ZORV::ConfirmQuestion& q) { Ask(q); };
}

void confirm::Start() {
    gameObject().SetActive(false);
}

// A closed dialog holds no question: its labels go back to empty, so a level that asked something and
// one that did not end in the same state.
void confirm::OnDisable() {
    for (engine::Text* t : {txt.get(), yes_txt.get(), no_txt.get()}) {
        if (t) {
            t->text.clear();
        }
    }
}

void confirm::OnDestroy() {
    instance.Release(this);
    for (const char* a : {"confirm.yes", "confirm.no", "confirm.cancel", kAskAction}) {
        ZORV::UIActions::Unregister(a);
    }
    // A dialog of the next scene may have taken the place and the hook already.
    if (!instance) {
        ZORV::UIHooks::ask_confirm = nullptr;
    }
}

void confirm::Show(ZORV::Callback yes, ZORV::Callback no) {
    confirm* c = instance.get();
    if (!c) {
        return;
    }
    if (ZORV::UIHooks::hide_message) {
        ZORV::UIHooks::hide_message();
    }
    c->is_need_to_go_to_next_lvl = false;
    // Opened twice, the first freeze is still the one to come back from.
    if (!c->is_open) {
        ZORV::GameFreeze::set_pause_mode();
    }
    c->is_open = true;
    c->callback_yes = std::move(yes);
    c->callback_no = std::move(no);
    ZORV::UIControl::BlurFadeIn();
    c->_Show(kFadeDuration);
}

void confirm::Hide() {
    confirm* c = instance.get();
    if (!c) {
        return;
    }
    // Only an open question froze the game: a stray answer resumes nothing.
    const bool wasOpen = c->is_open;
    c->is_open = false;
    c->callback_yes = nullptr;
    c->callback_no = nullptr;
    if (wasOpen && c->is_need_to_resume) {
        ZORV::GameFreeze::set_play_mode();
    }
    if (c->gameObject().activeSelf()) {
        ZORV::UIControl::BlurFadeOut();
        c->_Hide(kFadeDuration);
    }
}

void confirm::SetText(engine::Text* label, std::string_view text) {
    if (!label) {
        return;
    }
    const std::string source = text_localization::Has(text) ? text_localization::Get(text) : std::string(text);
    label->text = text_localization::get_locale(source);
}

void confirm::Ask(const ZORV::ConfirmQuestion& q) {
    confirm* c = instance.get();
    if (!c) {
        engine::LogInfo("confirm: no dialog in the scene; question dropped");
        return;
    }
    // The window's controls ask; the opening and its freeze are a press, so that a replay opens and
    // freezes the same. What the answers do goes out as commands of their own.
    c->asked_ = q;
    ZORV::UIActions::Press(kAskAction);
}

void confirm::OpenAsked() {
    // A replay has no question behind the press: the dialog opens and freezes without one.
    ZORV::ConfirmQuestion q = asked_.value_or(ZORV::ConfirmQuestion{});
    asked_.reset();
    auto yes = q.onYes;
    auto no = q.onNo;
    Show(yes ? ZORV::Callback([yes](engine::GameObject*) { yes(); }) : ZORV::Callback(),
         no ? ZORV::Callback([no](engine::GameObject*) { no(); }) : ZORV::Callback());
    is_rate = false;
    is_need_to_resume = q.resumeOnClose;
    SetText(txt.get(), q.title);
    SetText(yes_txt.get(), q.yes);
    SetText(no_txt.get(), q.no);
}

void confirm::OnYesButton() {
    // The callback may open the dialog again: it runs with its own copy.
    ZORV::Callback cb = callback_yes;
    Hide();
    if (cb) {
        cb(&gameObject());
    }
}

void confirm::OnNoButton() {
    ZORV::Callback cb = callback_no;
    Hide();
    if (cb) {
        cb(&gameObject());
    }
}

void confirm::OnCancelButton() {
    if (is_rate) {
        if (on_rate_cancelled) {
            on_rate_cancelled();
        }
        if (engine::Engine* eng = engine::Engine::Current()) {
            eng->prefs().SetInt(ZORV::TDSave::kRateDisabled, 0);
            eng->analytics().CustomEvent("Rate cancel", {{"current_lvl", ZORV::GameControl::current_lvl}});
        }
    }
    if (is_need_to_go_to_next_lvl) {
        ZORV::GameControl::NextLevel();
    }
    Hide();
}
