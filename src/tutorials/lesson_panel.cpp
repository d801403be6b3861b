/*
 * Gives the lesson panels their common behaviour, along with free helpers that reach the camera,
 * the HUD, the card hand and analytics. Awake finds the parts and Start registers the button
 * actions and puts the panel away. Highlight is the hinge of the rest: PlaceFrame and LogHighlight
 * both ask it for a target, so a panel that overrides it moves the frame and the log line
 * together. AttentionStep advances by one on each call and relies on ResetAttention to start over.
 */
#include "tutorials/lesson_panel.h"

#include "cards/ui_build_button.h"
#include "core/text_localization.h"
#include "economy/rsc_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_widgets.h"
#include "presentation/camera_control.h"
#include "screens/screen_parts.h"
#include "screens/ui_hud_button.h"
#include "tutorials/lessons.h"
#include "ui/ui_actions.h"

namespace ZORV {

float LessonFov() {
    engine::Camera* c = CameraControl::GetMainCam();
    return c ? c->fieldOfView : CameraControl::kRestFov;
}

void LessonFreeze() { UIHUDButton::set_pause_mode(); }
void LessonResume() { UIHUDButton::set_play_mode(); }

void LessonStepEvent(int step) {
    if (engine::Engine* eng = engine::Engine::Current()) {
        eng->analytics().TutorialStep(step);
    }
}

void LessonEvent(const char* name) { SendEvent(name, false); }

void LessonScroll(bool on) { on ? CameraControl::enable_screen_scroll() : CameraControl::disable_screen_scroll(); }

void LessonRefreshCards(int cash) {
    if (CardHand* h = UIBuildButton::Hand()) {
        // Zero is a real amount and is passed on; only a negative value makes the hand use the
        // player's current money.
        h->update_availability_to_buy(cash < 0 ? RscManager::GetMoney() : cash);
    }
}

bool LessonScreenPoint(engine::Vec3 world, engine::Vec2& out) {
    engine::Camera* c = CameraControl::GetMainCam();
    if (!c) {
        return false;
    }
    const engine::Vec3 p = c->WorldToScreenPoint(world);
    // The camera's y grows upwards, so it is flipped: in a window 720 high, 700 becomes 20. The
    // point is written even when it lies behind the camera, so callers must test the result before
    // using it.
    out = {p.x, float(engine::Screen::height) - p.y};
    return p.z > 0;
}

void LessonPanel::Awake() {
    UIScreen::Awake();
    engine::GameObject& root = gameObject();
    tutor_txt = FindLabel(root, "Panel/tutor_txt");
    // Both buttons are optional; one the panel lacks stays unbound, and later code tests its
    // handles before use.
    if (root.Find("Panel/Next")) {
        next = BindButton(root, "Panel/Next", kNextAction);
    }
    if (root.Find("Panel/Skip")) {
        skip = BindButton(root, "Panel/Skip", kSkipAction);
    }
    frame = root.Find("frame");
    screen = root.Find("Panel/screen");
    if (engine::RectTransform* r = next.rectT.get()) {
        // Taken before any nudge has moved the button, so ResetAttention has a true place to
        // return to.
        nextRest_ = r->anchoredPosition;
    }
}

void LessonPanel::Start() {
    // Every panel may carry the two presses out; the lessons decide which panel they belong to.
    UIActions::Register(kNextAction, [] { Lessons::PressNext(); });
    UIActions::Register(kSkipAction, [] { Lessons::PressSkip(); });
    ShowFrame(false);
    gameObject().SetActive(false);
}

void LessonPanel::OnDestroy() {
    UIActions::Unregister(kNextAction);
    UIActions::Unregister(kSkipAction);
}

bool LessonPanel::Highlight(engine::Rect& rect, std::string& what) const {
    engine::RectTransform* r = next.rectT.get();
    if (!r || !next.rootObj.get() || !next.rootObj->activeInHierarchy()) {
        return false;
    }
    // Filled in before the width is tested, so `rect` and `what` may hold values even when the
    // result is false.
    rect = r->screenRect();
    what = "button next";
    return rect.width > 0;
}

void LessonPanel::ShowPanel() {
    // Arms the log line again, so each showing waits for its own layout and logs afresh.
    logged_ = false;
    shownFrames_ = 0;
    _Show(false, kFadeDuration);
    LessonScroll(false);
}

void LessonPanel::HidePanel(bool enableScroll) {
    _Hide(true, 0);
    if (enableScroll) {
        LessonScroll(true);
    }
}

void LessonPanel::SetLessonText(std::string_view bilingual) { SetText(tutor_txt, bilingual); }

void LessonPanel::ShowFrame(bool on) {
    if (engine::GameObject* f = frame.get()) {
        f->SetActive(on);
    }
}

void LessonPanel::PlaceFrame(engine::Vec2 grow) {
    engine::GameObject* f = frame.get();
    engine::RectTransform* fr = f ? f->GetComponent<engine::RectTransform>() : nullptr;
    engine::RectTransform* root = rectT.get();
    engine::Rect target;
    std::string what;
    // Without a target the frame keeps its last place. The width test also keeps the scale below
    // from dividing by zero.
    if (!fr || !root || !Highlight(target, what) || root->screenRect().width <= 0) {
        return;
    }
    // Screen pixels to this layer's canvas units: the layer covers the whole screen.
    const float k = root->rect().width / root->screenRect().width;
    fr->anchorMin = fr->anchorMax = {0, 0};
    fr->pivot = {0.5f, 0.5f};
    // With the anchors in the bottom-left corner and the pivot centred, this is the target's
    // centre in canvas units. A layer 1280 units wide on 1920 pixels gives k = 2/3, so a target at
    // x 300, 150 wide, is centred at 250 and gets a frame 116 wide when `grow` is 0.
    fr->anchoredPosition = {(target.x + target.width / 2) * k, (target.y + target.height / 2) * k};
    constexpr float kMargin = 8;
    fr->SetSize({target.width * k + 2 * (kMargin + grow.x), target.height * k + 2 * (kMargin + grow.y)});
}

void LessonPanel::AttentionStep(float a, float b) {
    const int c = ++_counter;
    if (c == 179) {
        ShowFrame(true);
    }
    if (c >= 180 && c <= 210) {
        // The extra margin shrinks evenly: 15 times `a` on each side at frame 180, 7.5 times at
        // 195, none at 210.
        PlaceFrame({(210 - c) * a * 0.5f, (210 - c) * b * 0.5f});
    }
    engine::RectTransform* r = next.rectT.get();
    if (c > 210 && r) {
        // Placed anew on each call because the button it surrounds keeps moving.
        PlaceFrame({0, 0});
        r->anchoredPosition.x -= 0.25f;
        // 24 moves of 0.25 add up to the 6 units given back here, so the button does not drift
        // however long the panel stays open.
        if (++cc >= 24) {
            cc = 0;
            r->anchoredPosition.x += 6;
        }
    }
}

void LessonPanel::ResetAttention() {
    _counter = 0;
    cc = 0;
    if (engine::RectTransform* r = next.rectT.get()) {
        // The animation can stop in mid-nudge, up to 5.75 units to the left; clearing the counters
        // alone would leave the button there.
        r->anchoredPosition = nextRest_;
    }
    ShowFrame(false);
}

void LessonPanel::LogHighlight() {
    // The layout of the first frames after showing is not final yet; the third frame's is.
    if (logged_ || ++shownFrames_ < 3) {
        return;
    }
    engine::Rect r;
    std::string what;
    // Nothing is marked as logged yet, so a panel whose target is not on screen tries again on the
    // next call.
    if (!Highlight(r, what)) {
        return;
    }
    logged_ = true;
    // Turns the bottom-left origin into a top edge measured downwards: height 1080, y 100 and a
    // target 60 high give 920.
    const int top = int(float(engine::Screen::height) - (r.y + r.height));
    if (engine::Engine* eng = engine::Engine::Current()) {
        const engine::Clock& clock = eng->world().clock();
        engine::LogInfo("lesson ", LessonName(), ": shown at step ", clock.fixedStepCount(), " frame ",
                        clock.frameCount());
    }
    engine::LogInfo("lesson ", LessonName(), ": highlight ", what, " at ", int(r.x), ",", top, ",", int(r.width),
                    ",", int(r.height));
    // The skip button too, for whoever would rather not follow the lesson.
    engine::RectTransform* s = skip.rectT.get();
    if (s && skip.rootObj.get() && skip.rootObj->activeInHierarchy()) {
        const engine::Rect k = s->screenRect();
        engine::LogInfo("lesson ", LessonName(), ": skip at ", int(k.x),
                        ",", int(float(engine::Screen::height) - (k.y + k.height)), ",", int(k.width), ",",
                        int(k.height));
    }
}

} // namespace ZORV
