/*
 * Runs the rating dialog from opening to the callback. Start binds five stars and the post button
 * to named actions and hides the dialog; Show freezes the game and resets the texts; OnStar stores
 * the rating; OnButtonPost reports it, sets the rate-disabled flag in the save and starts
 * CloseAfterPost, which waits, hides the dialog and calls back. is_sent, cleared by Show, lets one
 * post through per opening.
 */
#include "screens/rate_dialog.h"

#include "core/tdsave.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/ui/ui_widgets.h"
#include "screens/confirm.h"
#include "screens/screen_parts.h"
#include "ui/game_freeze.h"
#include "ui/ui_actions.h"

namespace {

std::string StarAction(int k) { return "rate.star" + std::to_string(k); }
constexpr const char* kPost = "rate.post";

} // namespace

// Stars up to and including k are filled: k = 3 gives ★★★☆☆, and k = 0 leaves five outlines.
std::string rate::StarText(int index, int k) { return index <= k ? "★" : "☆"; }

void rate::Awake() {
    UIScreen::Awake();
    instance.Set(this);
}

void rate::OnDestroy() {
    instance.Release(this);
    // The handlers registered in Start capture this dialog, so they must go with it. Both loops
    // build the names with StarAction and so stay in step.
    for (int k = 1; k <= 5; ++k) {
        ZORV::UIActions::Unregister(StarAction(k));
    }
    ZORV::UIActions::Unregister(kPost);
}

void rate::Start() {
    engine::GameObject& root = gameObject();
    for (int k = 1; k <= 5; ++k) {
        stars[size_t(k - 1)] = ZORV::BindButton(root, "Panel/Button" + std::to_string(k), StarAction(k));
        ZORV::UIActions::Register(StarAction(k), [this, k] { OnStar(k); });
    }
    ButtonPost = ZORV::BindButton(root, "Panel/ButtonPost", kPost);
    posted = ButtonPost.lbMain;
    ZORV::UIActions::Register(kPost, [this] { OnButtonPost(); });
    if (engine::GameObject* o = root.Find("Panel/Input")) {
        Input = o->GetComponent<engine::InputField>();
    }
    gameObject().SetActive(false);
}

void rate::Show(ZORV::Callback callback) {
    rate* r = instance.get();
    if (!r) {
        return;
    }
    ZORV::GameFreeze::set_pause_mode();
    for (int k = 1; k <= 5; ++k) {
        if (engine::Text* t = r->stars[size_t(k - 1)].lbMain.get()) {
            t->text = StarText(k, 0);
        }
    }
    r->is_sent = false;
    if (engine::InputField* in = r->Input.get()) {
        in->SetText("");
    }
    r->callback_post = std::move(callback);
    ZORV::SetText(r->posted, "[ru]Опубликовать[/ru][en]Post[/en]");
    r->_Show(kFadeDuration);
}

void rate::Hide() {
    rate* r = instance.get();
    // A dialog that is already inactive is left alone, so no second fade starts.
    if (r && r->gameObject().activeSelf()) {
        r->_Hide(kFadeDuration);
    }
}

void rate::OnStar(int k) {
    rate_value = k;
    for (int i = 1; i <= 5; ++i) {
        if (engine::Text* t = stars[size_t(i - 1)].lbMain.get()) {
            t->text = StarText(i, k);
        }
    }
    // Puts the button's label back after the request to tap a star.
    ZORV::SetText(posted, "[ru]Опубликовать[/ru][en]Post[/en]");
}

void rate::OnButtonPost() {
    if (is_sent) {
        return;
    }
    if (rate_value <= 0) {
        ZORV::SetText(posted, "[ru]Нажми на звезды чтобы оценить[/ru][en]Tap on the stars to rate[/en]");
        return;
    }
    if (engine::Engine* eng = engine::Engine::Current()) {
        eng->analytics().CustomEvent("rate_" + std::to_string(rate_value));
    }
    ZORV::TDSave::SetRateDisabled(true);
    if (engine::InputField* in = Input.get()) {
        in->SetText(" ");
    }
    is_sent = true;
    ZORV::SetText(posted, "[ru]<size=30>☑</size> Posted[/ru][en]<size=30>☑</size> Posted[/en]");
    ZORV::GameFreeze::set_play_mode();
    StartRoutine(CloseAfterPost());
}

engine::Routine rate::CloseAfterPost() {
    co_await engine::WaitSeconds(kCloseDelay);
    confirm* c = confirm::instance.get();
    // OnButtonPost has already unfrozen the game; if the confirm dialog is not set to resume it,
    // the pause is put back before this dialog goes.
    if (c && !c->is_need_to_resume) {
        ZORV::GameFreeze::set_pause_mode();
    }
    Hide();
    // A copy is called, so the callback may open the dialog again and replace callback_post while
    // it runs. An empty one is skipped.
    if (ZORV::Callback cb = callback_post) {
        cb(&gameObject());
    }
}
