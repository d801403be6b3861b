/*
 * Shows the result of a level and carries the player on from it. The end of the game arrives
 * through a UIHooks entry set in Awake, and _ShowResult turns the level, the outcome and the saved
 * rating flag into labels and buttons by way of GameOverFor. Continue and restart pass through an
 * ad before the level changes, while the rating question can lead to the next level itself. The
 * pause menu uses the same question, so whether the game stays frozen after an answer depends on
 * the resume flag that the caller leaves on the confirm dialog.
 */
#include "screens/game_over_screen.h"

#include "core/game_control.h"
#include "core/tdsave.h"
#include "core/zorv.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/ui/ui_widgets.h"
#include "platform/engine/log.h"
#include "screens/ad_interstitial.h"
#include "screens/confirm.h"
#include "screens/rate_dialog.h"
#include "screens/game_over_rules.h"
#include "screens/level_start_popup.h"
#include "screens/pause_screen.h"
#include "screens/screen_parts.h"
#include "ui/game_freeze.h"
#include "ui/ui_actions.h"
#include "ui/ui_hooks.h"

namespace ZORV {

namespace {

constexpr const char* kContinue = "gameover.continue";
constexpr const char* kRestart = "gameover.restart";
constexpr const char* kRate = "gameover.rate";

} // namespace

void UIGameOverScreen::Awake() {
    UIScreen::Awake();
    instance.Set(this);
    // The input-mode controller forwards the end of the game here.
    UIHooks::show_game_over = [](bool won) { Show(won); };
}

// The hook is emptied only when no instance is left after the release; if another screen has
// already taken the slot, its hook stays in place. The button actions capture this object and must
// go with it.
void UIGameOverScreen::OnDestroy() {
    instance.Release(this);
    if (!instance) {
        UIHooks::show_game_over = {};
    }
    for (const char* a : {kContinue, kRestart, kRate}) {
        UIActions::Unregister(a);
    }
}

void UIGameOverScreen::Start() {
    UIScreen::Start();
    engine::GameObject& root = gameObject();
    // A label or object that is already set is kept, and the path is looked up only for an empty
    // one.
    if (!lbGameOverMsg) {
        lbGameOverMsg = FindLabel(root, "Panel/Message");
    }
    if (!Lvl_name2) {
        Lvl_name2 = FindLabel(root, "Panel/Title");
    }
    if (!hint) {
        hint = root.Find("Panel/hint");
    }
    buttonContinue = BindButton(root, "Panel/Continue", kContinue);
    buttonRestart = BindButton(root, "Panel/Restart", kRestart);
    buttonRate = BindButton(root, "Panel/Rate", kRate);
    UIActions::Register(kContinue, [this] { OnContinueButton(); });
    UIActions::Register(kRestart, [this] { OnRestartButton(); });
    UIActions::Register(kRate, [this] { OnRateButton(); });
    UpdateRateButton();
    gameObject().SetActive(false);
}

void UIGameOverScreen::SizeButtons(float height) {
    for (UIButton* b : {&buttonContinue, &buttonRestart}) {
        if (engine::RectTransform* r = b->rectT.get()) {
            r->SetSize({200, height});
        }
    }
}

// Reads the saved flag again and applies two parts of the rules, the rate button's visibility and
// the common height of continue and restart. Title, message and the other buttons are left as
// _ShowResult set them.
void UIGameOverScreen::UpdateRateButton() {
    is_rate_disabled = TDSave::IsRateDisabled();
    // The rest of the rules are the result's; only the rate button is refreshed here.
    const GameOverView v = GameOverFor(GameControl::current_lvl, true, is_rate_disabled);
    buttonRate.SetActive(v.showRate);
    SizeButtons(v.buttonHeight);
}

void UIGameOverScreen::Show(bool playerWon) {
    if (UIGameOverScreen* s = instance.get()) {
        s->_ShowResult(playerWon);
    }
}

void UIGameOverScreen::Hide() {
    UIGameOverScreen* s = instance.get();
    // An inactive screen is skipped, so a second call after the fade has ended does nothing.
    if (s && s->gameObject().activeSelf()) {
        s->shown_ = false;
        s->_Hide(false, kFadeDuration);
    }
}

bool UIGameOverScreen::IsShown() {
    UIGameOverScreen* s = instance.get();
    return s && s->shown_;
}

void UIGameOverScreen::_ShowResult(bool playerWon) {
    // The level is read before StoreWin runs, so the event, the title and the message all speak of
    // the level just played.
    const int level = GameControl::current_lvl;
    if (engine::Engine* eng = engine::Engine::Current()) {
        eng->analytics().CustomEvent("gameOver", {{"playerWon", playerWon}, {"current_lvl", level}});
    }
    InitAds();
    // A pause menu open at the very end gives way to the result.
    if (UIPauseScreen::IsShown()) {
        // The flag must be cleared before Hide, because the pause screen's _Hide puts the game
        // back into play mode while it is true, and the game would then run on behind the result.
        UIPauseScreen::instance->is_need_to_resume = false;
        UIPauseScreen::Hide();
    }
    const GameOverView v = GameOverFor(level, playerWon, TDSave::IsRateDisabled());
    if (engine::GameObject* h = hint.get()) {
        h->SetActive(v.showHint);
    }
    buttonRestart.SetActive(v.showRestart);
    // Only a win is stored; a loss leaves the saved progress alone.
    if (playerWon) {
        GameControl::StoreWin();
    }
    SetText(Lvl_name2, v.title);
    SetText(lbGameOverMsg, v.message);
    if (engine::Text* msg = lbGameOverMsg.get()) {
        if (engine::RectTransform* r = msg->gameObject().GetComponent<engine::RectTransform>()) {
            r->anchoredPosition = {0, v.messageY};
        }
    }
    buttonContinue.SetActive(v.showContinue);
    GameControl::SetPauseSpeed();
    shown_ = true;
    UIScreen::_Show(false, kFadeDuration);
    if (UIHooks::hide_message) {
        UIHooks::hide_message();
    }
    // Nothing above touches the rate button or the button heights. They are set here from the
    // saved flag, which the pause menu may have changed since Start.
    UpdateRateButton();
}

void UIGameOverScreen::OnContinueButton() {
    // Closes interaction for the whole run, as the flag is static. The level-start popup or a
    // lesson opens it again on the level that follows.
    lvl_scr::is_interact_available = false;
    if (GameOverHooks::resetHandSize) {
        GameOverHooks::resetHandSize();
    }
    // After level 2 the rating question opens the next level itself, without an ad.
    if (GameControl::current_lvl == 2 && confirm::instance) {
        Hide();
        // With the flag false, FreezeCheck puts the game into pause mode after an answer. The
        // screen is hidden first so that the question stands alone. Without a confirm dialog,
        // level 2 takes the ordinary path through the ad below.
        confirm::instance->is_need_to_resume = false;
        show_rate_filter_window(true);
        return;
    }
    SendEvent("OnContinueButton GameOver", true);
    InitAds();
    // The callback captures nothing, so it does not depend on this screen still being alive when
    // it runs.
    ShowAdThen([] {
        SendEvent("OnContinueButtonAds GameOver", true);
        GameControl::NextLevel();
    });
}

void UIGameOverScreen::OnRestartButton() {
    lvl_scr::is_interact_available = false;
    SendEvent("OnRestartButton GameOver", true);
    InitAds();
    ShowAdThen([] {
        SendEvent("OnRestartButtonAds GameOver", true);
        // The leftovers of the lost attempt are cleared before the level is loaded again, by the
        // same reset that the pause menu's restart uses.
        UIPauseScreen::ResetForFreshAttempt();
        GameControl::RestartLevel();
    });
}

void UIGameOverScreen::OnRateButton() {
    SendEvent("OnRateButton GameOver", false);
    // Pressing the button uses up the offer, whatever the player answers later. With the rate
    // button gone, continue and restart grow from 48 to 56 high.
    buttonRate.SetActive(false);
    TDSave::SetRateDisabled(true);
    SizeButtons(GameOverView::kTallButton);
    if (confirm* c = confirm::instance.get()) {
        c->is_need_to_resume = false;
    }
    show_rate_filter_window(false);
}

namespace {

// After an answer: a question that must not resume leaves the game frozen.
void FreezeCheck() {
    confirm* c = confirm::instance.get();
    if (c && !c->is_need_to_resume) {
        GameFreeze::set_pause_mode();
    }
}

void OpenStorePage() {
    if (engine::Engine* eng = engine::Engine::Current()) {
        if (!eng->store().Open(UIGameOverScreen::appId)) {
            engine::LogWarning("rating: the store page could not be opened");
        }
    }
    // The flag is set even when there is no engine or the page fails to open, so the player is not
    // offered the rating again because of a failed attempt.
    TDSave::SetRateDisabled(true);
}

} // namespace

// Asks whether the player likes the game: yes opens the store page, no opens the rate dialog. Each
// caller sets the confirm dialog's is_need_to_resume beforehand, and the handlers read it through
// FreezeCheck when the answer comes.
void UIGameOverScreen::show_rate_filter_window(bool is_next_leven_needed) {
    SendEvent("Rate", true);
    confirm* c = confirm::instance.get();
    if (!c) {
        // No dialog in the scene: the question is skipped, and the next level still opens when asked.
        if (is_next_leven_needed) {
            GameControl::NextLevel();
        }
        return;
    }
    if (is_next_leven_needed) {
        confirm::Show(
            [](engine::GameObject*) {
                SendEvent("RateYes", true);
                OpenStorePage();
                GameControl::NextLevel();
                FreezeCheck();
            },
            [](engine::GameObject*) {
                SendEvent("RateNo", true);
                // After a dislike the next level waits for the rate dialog's callback, and the
                // check below covers the time while that dialog is open. In the other branch the
                // dialog gets no callback, since there is no level to go on to.
                rate::Show([](engine::GameObject*) {
                    FreezeCheck();
                    GameControl::NextLevel();
                });
                FreezeCheck();
            });
        c->is_need_to_go_to_next_lvl = true;
    } else {
        confirm::Show(
            [](engine::GameObject*) {
                SendEvent("RateYes2", true);
                OpenStorePage();
                FreezeCheck();
            },
            [](engine::GameObject*) {
                SendEvent("RateNo2", true);
                rate::Show(nullptr);
                FreezeCheck();
            });
    }
    // The confirm dialog is shared, so it is marked as the rating question and given its own three
    // texts after it has been shown.
    c->is_rate = true;
    confirm::SetText(c->txt.get(), "rate_filter_title");
    confirm::SetText(c->yes_txt.get(), "rate_filter_like");
    confirm::SetText(c->no_txt.get(), "rate_filter_unlike");
}

} // namespace ZORV
