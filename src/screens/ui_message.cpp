/*
 * Shows one popup line for game messages and flashes the screen on damage. A popup event or a
 * direct call reaches DisplayMessage, which logs the text, sets the camera follow through the
 * HudHooks callbacks, switches the watch button and picture, and hands the text to Display.
 * Display starts the Pop routine, which animates the single item built in Start; until then the
 * message list is empty and nothing is drawn. The static functions reach their component through
 * its instance and cope with none being there.
 */
#include "screens/ui_message.h"

#include <algorithm>

#include "core/game_control.h"
#include "core/text_localization.h"
#include "core/zorv.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/ui/ui_widgets.h"
#include "screens/hud_hooks.h"
#include "screens/hud_item.h"
#include "screens/ui_hud_button.h"
#include "units/unit.h"
#include "waves/spawn_manager.h"

namespace ZORV {

namespace {

// In real seconds. The settle runs inside the message's delay, so a message with a delay of 3 s
// lasts about 0.1 + 3 + 0.25 = 3.35 s.
constexpr float kPopSeconds = 0.1f;
constexpr float kSettleSeconds = 0.25f;
constexpr float kFadeSeconds = 0.25f;

// Unscaled time keeps the popup and the flash moving while the game is frozen, when scaled frame
// time is 0 and a message would never leave.
float UnscaledDt() {
    return float(engine::Time::unscaledDeltaTime());
}

} // namespace

void UIMsgItem::Init(engine::GameObject* root) {
    rootObj = root;
    rectT = root ? root->GetComponent<engine::RectTransform>() : nullptr;
    canvasG = root ? root->GetComponent<engine::CanvasGroup>() : nullptr;
    // Pop fades the item through its canvas group, so one is added when the object has none.
    if (root && !canvasG) {
        canvasG = root->AddComponent<engine::CanvasGroup>();
    }
    if (engine::CanvasGroup* g = canvasG.get()) {
        g->interactable = true;
        g->blocksRaycasts = false;
    }
    label = ChildText(root, "Text");
}

void UIMessage::VisitFields(engine::FieldVisitor& v) {
    v.Field("scale", scale);
    v.Field("scaleZoomed", scaleZoomed);
    v.Field("messageObj", messageObj);
}

void UIMessage::Awake() {
    // What the popup shows also follows dialogs opened by window controls alone (a dialog clears it), so
    // it stays out of the game's state like the view.
    gameObject().SetViewOnly(true);
    if (engine::CanvasGroup* g = gameObject().GetComponent<engine::CanvasGroup>()) {
        g->interactable = true;
        g->blocksRaycasts = false;
        g->alpha = 1;
    }
    instance.Claim(this);
    if (engine::RectTransform* rt = gameObject().GetComponent<engine::RectTransform>()) {
        rt->anchoredPosition = {-140, 55};
    }
}

void UIMessage::OnDestroy() {
    instance.Release(this);
}

// Subscribed only while enabled; direct calls to DisplayMessage work regardless.
void UIMessage::OnEnable() {
    onPopup_.Set(ZORV::onPopupMessageE, [](const std::string& msg, bool wave, bool enemy) {
        DisplayMessage(msg, wave, enemy);
    });
}

void UIMessage::OnDisable() {
    onPopup_.Reset();
}

// Builds the only item and hides it until the first message. Pop keeps a reference into msgList
// across frames, so the list must not be rebuilt or grown while a message is running.
void UIMessage::Start() {
    if (!messageObj) {
        messageObj = gameObject().Find("Message");
    }
    msgList.clear();
    if (engine::GameObject* m = messageObj.get()) {
        UIMsgItem item;
        item.Init(m);
        msgList.push_back(item);
        ShowObject(m, false);
    }
}

// Fading out leaves the text on the label, so this still returns the last message until hide()
// clears it or another replaces it. Showing() tells whether it can be seen.
std::string UIMessage::ShownText() const {
    if (msgList.empty() || !msgList[0].label) {
        return "";
    }
    return msgList[0].label->text;
}

// An active item with alpha 0 counts as not showing, as in the first step of Pop. Without a canvas
// group, being active is enough.
bool UIMessage::Showing() const {
    engine::GameObject* r = msgList.empty() ? nullptr : msgList[0].rootObj.get();
    const engine::CanvasGroup* g = msgList.empty() ? nullptr : msgList[0].canvasG.get();
    return r && r->activeInHierarchy() && (!g || g->alpha > 0);
}

// is_enemy_turn is tested first, so it decides when both flags are set. Logging, analytics and the
// follow hooks run even when no popup component exists.
void UIMessage::DisplayMessage(const std::string& msg, bool is_wave, bool is_enemy_turn) {
    // The log keeps what the player reads, without the markup.
    engine::LogInfo("message: ", PlainText(msg));
    if (engine::Engine* eng = engine::Engine::Current()) {
        eng->analytics().CustomEvent("DisplayMessage", {{"msg", msg},
                                                        {"is_enemy_turn", is_enemy_turn},
                                                        {"current_lvl", GameControl::current_lvl},
                                                        {"is_wave", is_wave}});
    }
    UIMessage* m = instance.get();
    if (is_enemy_turn) {
        if (HudHooks::stopFollow) {
            HudHooks::stopFollow(true);
        }
        if (m) {
            m->ShowWatch(true);
        }
    } else if (!is_wave) {
        if (HudHooks::stopFollow) {
            HudHooks::stopFollow(true);
        }
        // Must come before Display below: hide() clears the label and would wipe the new text.
        hide();
    } else {
        if (HudHooks::stopFollow) {
            HudHooks::stopFollow(false);
        }
        // The newest column unit of the side on screen is the one the camera follows.
        if (std::vector<engine::Ref<Unit>>* list = SpawnManager::GetActiveUnitList()) {
            for (auto it = list->rbegin(); it != list->rend(); ++it) {
                Unit* u = it->get();
                // In towers mode this picks the last unit that is not orange, in the other mode
                // the last orange one. Only that unit is marked; the search then stops.
                if (u && u->is_orange() != UIHUDButton::is_in_towers_mode) {
                    u->is_need_to_follow = true;
                    break;
                }
            }
        }
        if (m) {
            m->ShowWatch(true);
        }
    }
    if (m) {
        m->Display(msg);
    }
}

// Clears the text and the watch controls but leaves Pop running, so the emptied item still
// finishes its delay and fade.
void UIMessage::hide() {
    UIMessage* m = instance.get();
    if (!m) {
        return;
    }
    for (UIMsgItem& item : m->msgList) {
        if (engine::Text* t = item.label.get()) {
            t->text.clear();
        }
    }
    m->ShowWatch(false);
}

void UIMessage::ShowWatch(bool show) {
    for (UIMsgItem& item : msgList) {
        engine::GameObject* root = item.rootObj.get();
        if (!root) {
            continue;
        }
        if (engine::GameObject* b = root->Find("Button")) {
            if (show) {
                if (engine::Button* button = b->GetComponent<engine::Button>()) {
                    // The button is reused for every message. Without clearing, three wave
                    // messages would leave three handlers and one click would run them all.
                    button->onClick.Clear();
                    button->onClick.Add([] {
                        if (HudHooks::flyToRenderCam2) {
                            HudHooks::flyToRenderCam2();
                        }
                        // This runs inside the button's own click. It comes back to
                        // ShowWatch(false), which leaves onClick untouched, so the running handler
                        // is not removed under itself.
                        hide();
                        if (HudHooks::stopFollow) {
                            HudHooks::stopFollow(true);
                        }
                    });
                }
                btn = b;
            }
            ShowObject(b, show);
        }
        if (engine::GameObject* img = root->Find("RawImage")) {
            if (engine::RawImage* raw = img->GetComponent<engine::RawImage>()) {
                raw->SetEnabled(show);
            }
            ShowObject(img, show);
        }
    }
}

void UIMessage::Display(const std::string& msg) {
    if (msgList.empty()) {
        return;
    }
    UIMsgItem& item = msgList[0];
    if (engine::Text* t = item.label.get()) {
        t->text = text_localization::get_locale(msg);
    }
    // One routine at a time: an older one would fade the new message out with its own timing.
    if (running_) {
        StopRoutine(running_);
    }
    running_ = StartRoutine(Pop(UIMessageDelay::msg_delay));
}

// Runs one message from pop to fade, a step per frame. The helpers fetch the object and its group
// anew on each call, since either may be gone by a later frame.
engine::Routine UIMessage::Pop(float delay) {
    UIMsgItem& item = msgList[0];
    engine::GameObject* root = item.rootObj.get();
    if (!root) {
        co_return;
    }
    root->SetActive(true);
    root->SetAsLastSibling();
    const engine::Vec3 zoomed = scale * scaleZoomed;
    auto setScale = [&](engine::Vec3 s) {
        if (engine::GameObject* r = item.rootObj.get()) {
            r->transform().SetLocalScale(s);
        }
    };
    auto setAlpha = [&](float a) {
        if (engine::CanvasGroup* g = item.canvasG.get()) {
            g->alpha = std::clamp(a, 0.f, 1.f);
        }
    };
    // Pop: fade in and grow together.
    for (float f = 0;;) {
        setScale(engine::Lerp(scale, zoomed, f));
        setAlpha(f);
        // With 0.02 s frames f goes 0, 0.2, 0.4, 0.6, 0.8 and the scale, by default, from 1 to
        // 1.12. The full 1.15 is first set by the settle loop, where settle is 0. A frame of 0.1 s
        // or longer ends the loop after one pass.
        f += UnscaledDt() / kPopSeconds;
        if (f >= 1) {
            break;
        }
        co_await engine::NextFrame();
    }
    setAlpha(1);
    co_await engine::NextFrame();
    // Settle back while the message stays.
    float settle = 0;
    for (float waited = 0; waited < delay; waited += UnscaledDt()) {
        if (settle < 1) {
            setScale(engine::Lerp(zoomed, scale, settle));
            settle += UnscaledDt() / kSettleSeconds;
        } else {
            setScale(scale);
        }
        co_await engine::NextFrame();
    }
    // A delay shorter than the settle time ends that loop early, so the normal size is set here
    // before the fade.
    setScale(scale);
    for (float left = kFadeSeconds; left > 0; left -= UnscaledDt()) {
        setAlpha(left / kFadeSeconds);
        co_await engine::NextFrame();
    }
    setAlpha(0);
    if (engine::GameObject* r = item.rootObj.get()) {
        r->SetActive(false);
    }
}

// ---- lost-life flash ----

void dmg_scr::Awake() {
    instance.Claim(this);
    gameObject().SetViewOnly(true);
}

void dmg_scr::OnDestroy() {
    instance.Release(this);
}

void dmg_scr::Start() {
    gameObject().SetActive(false);
}

void dmg_scr::Show() {
    dmg_scr* d = instance.get();
    // The speeds are compared for exact equality, so any other time scale still flashes.
    if (!d || engine::Time::timeScale() == double(GameControl::quick_time_scale)) {
        return;
    }
    // Hide() returns at once for an inactive object, so it must be activated before the fade can
    // start.
    d->gameObject().SetActive(true);
    if (engine::CanvasGroup* g = d->gameObject().GetComponent<engine::CanvasGroup>()) {
        g->alpha = 1;
    }
    Hide();
}

void dmg_scr::Hide() {
    dmg_scr* d = instance.get();
    if (!d || !d->gameObject().activeInHierarchy()) {
        return;
    }
    // A second hit restarts the fade. Left running, a fade begun 0.1 s earlier would switch the
    // object off 0.15 s into the new flash.
    if (d->fading_) {
        d->StopRoutine(d->fading_);
    }
    d->fading_ = d->StartRoutine(d->FadeOut());
}

// Alpha falls linearly: with 0.05 s frames 1, 0.8, 0.6, 0.4, 0.2, then the object is switched off
// until the next Show().
engine::Routine dmg_scr::FadeOut() {
    engine::CanvasGroup* g = gameObject().GetComponent<engine::CanvasGroup>();
    for (float left = kFadeSeconds; left > 0; left -= UnscaledDt()) {
        if (g) {
            g->alpha = left / kFadeSeconds;
        }
        co_await engine::NextFrame();
    }
    gameObject().SetActive(false);
}

} // namespace ZORV
