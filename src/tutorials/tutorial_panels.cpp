/*
 * Leads the player through the lessons by passing control from panel to panel. A panel's static
 * Show and Hide set its is_shown flag and then act on its instance, while Update drives the
 * highlight and, on several panels, waits for the view to widen again before freezing the game.
 * The Next and skip handlers close a panel and, where the lesson calls for it, move the shared
 * GameControl::tutorial_step on. Camera flights are links in this chain: tutorial_1 opens its
 * second page, and later tutorial_2, from the callbacks it hands to them.
 */
#include "tutorials/tutorial_panels.h"

#include <string>

#include "cards/ui_build_button.h"
#include "core/game_control.h"
#include "core/text_localization.h"
#include "core/zorv.h"
#include "economy/rsc_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_widgets.h"
#include "presentation/camera_control.h"
#include "screens/level_start_popup.h"
#include "screens/player_panel.h"
#include "screens/ui_hud_button.h"
#include "tutorials/lessons.h"
#include "tutorials/select2.h"

namespace ZORV {

namespace {

// Without a camera control the callback runs at once, inside this call, so the lesson chain goes
// on instead of waiting for a flight that cannot happen.
void Fly(engine::Vec3 p, CameraCallback done) {
    if (CameraControl::instance) {
        CameraControl::set_target_coord(p.x, p.y, p.z, std::move(done));
    } else if (done) {
        done();
    }
}

// Reached from every skip that goes through EndBySkip and from Show of tutorial2_2 and tutorial_4,
// so it can run more than once.
void InitAds() {
    if (engine::Engine* eng = engine::Engine::Current()) {
        eng->ads().Initialize();
    }
}

void ShowObj(const engine::ObjectRef& r, bool on) {
    if (engine::GameObject* o = r.get()) {
        o->SetActive(on);
    }
}

// The zoom wait: true on the one frame, 16 frames after the camera is back, that the panel freezes.
bool ZoomWait(int& counter) {
    if (LessonFov() <= Lessons::kZoomBack || counter > Lessons::kZoomWaitFrames) {
        return false;
    }
    // Starting from 0, the sixteenth counted call returns true; the next one takes counter to 17,
    // where the test above stops the counting. The result therefore stays false until a Show sets
    // counter back to 0. Frames at or below kZoomBack are not counted, but they do not restart the
    // count either.
    return ++counter == Lessons::kZoomWaitFrames;
}

// The end of the tutorial from a skip button.
void EndBySkip(const char* source) {
    GameControl::skip_tutorial(source, true);
    LessonScroll(true);
    CameraControl::is_autozoom = false;
    InitAds();
    LessonRefreshCards();
}

void ToTowers() {
    if (CameraControl::instance) {
        CameraControl::move_to_towers_screen(false, {});
    }
}

} // namespace

// ---- tutorial_1 ----

void tutorial_1::Show() {
    is_shown = true;
    if (tutorial_1* p = instance.get()) {
        p->ShowPanel();
        p->next.SetActive(true);
    }
}

void tutorial_1::Hide() {
    is_shown = false;
    if (tutorial_1* p = instance.get()) {
        p->HidePanel(true);
    }
}

void tutorial_1::OnNext() {
    if (!is_shown) {
        return;
    }
    // Cleared at once although the panel stays up until Update hides it, so a second press in
    // between returns above and cannot advance the step twice.
    is_shown = false;
    // Has to be read before the increment: the first page takes the step from 0 to 1, the second
    // from 1 to 2.
    const bool firstPage = GameControl::tutorial_step == 0;
    GameControl::tutorial_step += 1;
    if (firstPage) {
        RscManager::check_cards(true);
    }
    LessonStepEvent(GameControl::tutorial_step);
    CameraControl::is_autozoom = false;
    LessonResume();
    if (tutorial_1* p = instance.get()) {
        // The flight is not started here; Update starts it once the view has widened past
        // kZoomBack.
        p->is_ready_for_next_step = true;
        if (firstPage) {
            p->ResetAttention();
        }
    }
}

void tutorial_1::Update() {
    if (is_shown) {
        AttentionStep(32, 8.5f);
        LogHighlight();
    }
    if (!is_ready_for_next_step || LessonFov() <= Lessons::kZoomBack) {
        return;
    }
    // Lowered before the flight starts, so each press of Next launches one flight, not one per
    // frame.
    is_ready_for_next_step = false;
    if (GameControl::tutorial_step == 1) {
        // Hide has to precede Fly: when Fly runs its callback at once, that callback shows this
        // same panel again, and a later Hide would close the second page.
        Hide();
        Fly(Lessons::BaseSpot(Lessons::kLivesCloseUp), on_camera_tutor2_set);
    } else if (GameControl::tutorial_step == 2) {
        Hide();
        player_panel::reset_hearts();
        Fly(Lessons::kTowerGrid, on_camera_tutor3_set);
    }
}

// The second page reuses the panel of the first: the picture goes, the text is replaced, and Show
// raises is_shown again so that Next works for step 1.
void tutorial_1::on_camera_tutor2_set() {
    if (tutorial_1* p = instance.get()) {
        ShowObj(p->screen, false);
    }
    set_text(text_localization::Get("tutor_2"));
    CameraControl::is_autozoom = true;
    LessonFreeze();
    Show();
    player_panel::is_scaleup_animation_needed = true;
}

// Hands over from tutorial_1 to tutorial_2, with the marker hidden until the drag lesson asks for
// it. The freeze here is the tower lesson's own, as its Update has none.
void tutorial_1::on_camera_tutor3_set() {
    Lessons::towerLessonReached = true;
    Hide();
    tutorial_2::Show();
    select2::hide();
    LessonFreeze();
}

void tutorial_1::OnSkip() {
    ToTowers();
    player_panel::reset_hearts();
    Lessons::RunStepUpTo(3);
    LessonEvent("tutorial_3_2");
    EndBySkip("skip1");
    Hide();
}

// ---- the drag lessons ----

template <class T> int DragLesson<T>::LessonCard() {
    CardHand* h = UIBuildButton::Hand();
    if (!h) {
        // Highlight takes a negative id as no card.
        return -1;
    }
    return T::pulse.second ? h->get_card_id_by_slot_index(Hand::Left, 3, false)
                           : h->get_card_id_by_slot_index(Hand::Right, 2, false);
}

template <class T> bool DragLesson<T>::Highlight(engine::Rect& rect, std::string& what) const {
    UIBuildButton* b = UIBuildButton::instance.get();
    const int id = LessonCard();
    // The card object is found by name, so id 4 looks for "Button4" below the build panel;
    // renaming those objects would lose the highlight.
    engine::GameObject* card = b && id >= 0 ? b->gameObject().Find("Button" + std::to_string(id)) : nullptr;
    engine::RectTransform* r = card ? card->GetComponent<engine::RectTransform>() : nullptr;
    if (!r || !card->activeInHierarchy()) {
        return false;
    }
    rect = r->screenRect();
    what = "card " + std::to_string(id);
    return rect.width > 0;
}

template <class T> void DragLesson<T>::Update() {
    CardHand* hand = UIBuildButton::Hand();
    if (!hand) {
        return;
    }
    if (hand->is_dnd_in_progress) {
        // The drag has begun: the lesson steps aside and the marker shows where to drop.
        if (T::pulse.second) {
            select2::enemy_map();
        }
        select2::show();
        T::Hide();
        return;
    }
    // Only the factory lesson freezes here. The order of the tests matters too: ZoomWait comes
    // last, so counter stands still until the step is 3.
    if (T::pulse.second && GameControl::tutorial_step == 3 && ZoomWait(this->counter)) {
        LessonFreeze();
    }
    // The hooks carry PulseStep's effects to this panel's demonstration, the money display and the
    // marker. They are built anew on each call, and the first one captures this panel.
    PulseHooks hooks;
    hooks.dnd_step_show = [this](int st) { dnd_step_show(st); };
    hooks.show_money = [] {
        if (std::vector<int>* l = RscManager::GetResourceList()) {
            ZORV::OnRscChanged(*l);
        }
    };
    hooks.marker_show = [] { select2::show(); };
    hooks.marker_enemy_map = [] { select2::enemy_map(); };
    hooks.marker_rotate = [] { select2::rotate(); };
    PulseLesson& pulse = T::pulse;
    if (!PulseStep(*hand, pulse, float(RscManager::GetMoney()), hooks)) {
        return;
    }
    this->ShowFrame(pulse.frameActive);
    if (pulse.frameActive) {
        // Half of what the frame has beyond 95 by 120: a size of 115 by 150 gives 10 and 15, and
        // 95 by 120 gives 0 and 0.
        this->PlaceFrame({(pulse.frameSize.x - 95) * 0.5f, (pulse.frameSize.y - 120) * 0.5f});
    }
    // Comparing logged_ before and after LogHighlight finds the one frame on which the highlight
    // is logged, so the drop point is written along with it and not on every frame.
    const bool wasLogged = this->logged_;
    this->LogHighlight();
    if (!wasLogged && this->logged_) {
        engine::Vec2 p;
        // The factory lesson uses the fixed spot because the marker may not have been moved there
        // before the drag begins; the tower lesson reads the marker's present place.
        const engine::Vec3 target = T::pulse.second ? select2::kEnemyMapSpot : select2::Position();
        // Where the spot will be while a card is dragged: the view zooms in for the drag.
        engine::Camera* cam = CameraControl::GetMainCam();
        const float fov = cam ? cam->fieldOfView : 0;
        if (cam) {
            cam->fieldOfView = CameraControl::is_autozoom ? CameraControl::kAutoZoomFloor : CameraControl::kZoomFloor;
        }
        const bool onScreen = LessonScreenPoint(target, p);
        if (cam) {
            // The drag's field of view is needed only for the projection above; without this the
            // changed zoom would outlast the call.
            cam->fieldOfView = fov;
        }
        if (onScreen) {
            engine::LogInfo("lesson ", this->LessonName(), ": drop at ", int(p.x), ",", int(p.y));
        }
    }
}

// The member templates are defined in this source file, so they must be instantiated here for
// other sources to link. A further drag lesson needs its own line.
template class DragLesson<tutorial_2>;
template class DragLesson<tutorial_3>;

void tutorial_2::Show() {
    is_shown = true;
    if (tutorial_2* p = instance.get()) {
        p->ShowPanel();
        RscManager::check_cards(true);
    }
}

void tutorial_2::Hide() {
    is_shown = false;
    if (tutorial_2* p = instance.get()) {
        p->HidePanel(false);
    }
}

void tutorial_2::OnSkip() {
    select2::hide();
    ToTowers();
    Lessons::RunStepUpTo(3);
    LessonEvent("tutorial_3_2");
    EndBySkip("skip2");
    Hide();
}

void tutorial_3::Show() {
    // tutorial_4 takes precedence: while it is up this lesson does not open, and
    // tutorial_4::Update hides it during its own zoom wait.
    if (tutorial_4::is_shown) {
        return;
    }
    is_shown = true;
    if (tutorial_3* p = instance.get()) {
        p->counter = 0;
        p->ShowPanel();
    }
    LessonRefreshCards(240);
}

void tutorial_3::Hide() {
    is_shown = false;
    if (tutorial_3* p = instance.get()) {
        p->HidePanel(true);
    }
}

void tutorial_3::OnSkip() {
    select2::hide();
    // The same step number that tutorial_4::OnNext sets at the regular end of the tutorial.
    Lessons::RunStepUpTo(5);
    EndBySkip("skip3");
    Hide();
    UIHUDButton::button_help_activate();
}

// ---- tutorial2_2 ----

void tutorial2_2::Show() {
    is_shown = true;
    if (tutorial2_2* p = instance.get()) {
        p->counter = 0;
        p->ShowPanel();
        p->next.SetActive(true);
    }
    InitAds();
}

void tutorial2_2::Hide() {
    is_shown = false;
    if (tutorial2_2* p = instance.get()) {
        p->HidePanel(true);
    }
}

void tutorial2_2::Update() {
    if (ZoomWait(counter)) {
        LessonFreeze();
        // Scrolling goes off together with the freeze; OnNext restores both.
        LessonScroll(false);
    }
    if (is_shown) {
        AttentionStep(17.75f, 8.2f);
        LogHighlight();
    }
}

void tutorial2_2::OnNext() {
    if (!is_shown) {
        return;
    }
    if (tutorial2_2* p = instance.get()) {
        p->ShowFrame(false);
    }
    Hide();
    // The skips of tutorial_1 and tutorial_2 report this same event, so it is sent whether the
    // player finishes or skips. The step itself is not changed here.
    LessonEvent("tutorial_3_2");
    GameControl::is_in_tutorial_mode = false;
    LessonResume();
    LessonScroll(true);
    LessonRefreshCards();
}

// ---- tutorial2_5 ----

bool tutorial2_5::Highlight(engine::Rect& rect, std::string& what) const {
    UIHUDButton* h = UIHUDButton::instance.get();
    engine::GameObject* b = h ? h->buttonMode.root() : nullptr;
    engine::RectTransform* r = b ? b->GetComponent<engine::RectTransform>() : nullptr;
    if (!r || !b->activeInHierarchy()) {
        return false;
    }
    rect = r->screenRect();
    what = "button mode";
    // A button without width counts as no highlight, even when it is active.
    return rect.width > 0;
}

void tutorial2_5::Show() {
    is_shown = true;
    CameraControl::is_autozoom = false;
    if (tutorial2_5* p = instance.get()) {
        // Only the zoom wait starts over; _counter goes on from where it stood, so a later showing
        // does not replay the frame's entry.
        p->counter = 0;
        p->ShowPanel();
    }
    LessonScroll(false);
    lvl_scr::is_interact_available = true;
}

void tutorial2_5::Hide() {
    is_shown = false;
    if (tutorial2_5* p = instance.get()) {
        p->HidePanel(false);
    }
}

void tutorial2_5::Update() {
    if (GameControl::tutorial_step == 3 && ZoomWait(counter)) {
        LessonFreeze();
    }
    if (!is_shown) {
        return;
    }
    LogHighlight();
    // Counts only while the panel is shown. From its initial 30, the frame appears on the 90th
    // such update.
    const int c = ++_counter;
    if (c == 120) {
        ShowFrame(true);
    }
    if (c >= 120 && c <= 150) {
        // The frame closes in on the switch over 30 updates: the offset is 525 at 120, 262.5 at
        // 135 and 0 at 150, where the branch below holds it.
        PlaceFrame({(150 - c) * 35 * 0.5f, (150 - c) * 35 * 0.5f});
    } else if (c > 150) {
        PlaceFrame({0, 0});
    }
    UIHUDButton* h = UIHUDButton::instance.get();
    engine::GameObject* b = h ? h->buttonMode.root() : nullptr;
    engine::RectTransform* r = b ? b->GetComponent<engine::RectTransform>() : nullptr;
    if (c > 180 && r) {
        // The switch breathes in height between 73 and 83.
        if (r->sizeDelta.y > 83) {
            h->is_need_to_scale_up = false;
        } else if (r->sizeDelta.y < 73) {
            h->is_need_to_scale_up = true;
        }
        // The limit is tested before the step, so the height passes it by one half: 83 still grows
        // to 83.5, and the next update turns round and gives 83 again. The direction is kept in
        // the HUD button between updates.
        r->sizeDelta.y += h->is_need_to_scale_up ? 0.5f : -0.5f;
    }
}

void tutorial2_5::OnSkip() {
    ToTowers();
    Lessons::RunStepUpTo(5);
    EndBySkip("skip2_5");
    Hide();
}

// ---- tutorial_4 ----

void tutorial_4::Show() {
    is_shown = true;
    if (tutorial_4* p = instance.get()) {
        p->counter = 0;
        p->_counter = 0;
        p->ShowPanel();
        p->next.SetActive(true);
    }
    InitAds();
}

void tutorial_4::Hide() {
    is_shown = false;
    if (tutorial_4* p = instance.get()) {
        p->HidePanel(false);
    }
}

void tutorial_4::Update() {
    // Repeats ZoomWait's own test, so that tutorial_3 is hidden on each frame that is counted and
    // left alone afterwards.
    if (LessonFov() > Lessons::kZoomBack && counter <= Lessons::kZoomWaitFrames) {
        tutorial_3::Hide();
        // ZoomWait stands first so that counter advances at any step; the step decides only
        // whether the game freezes, which leaves it running when the panel serves as a help page.
        if (ZoomWait(counter) && GameControl::tutorial_step == 4) {
            LessonFreeze();
            LessonScroll(false);
        }
    }
    if (is_shown) {
        AttentionStep(17.75f, 8.2f);
        LogHighlight();
    }
}

void tutorial_4::OnNext() {
    if (!is_shown) {
        return;
    }
    if (tutorial_4* p = instance.get()) {
        p->ShowFrame(false);
    }
    Hide();
    // The panel has two uses. In the tutorial, Next sets the final step and leaves tutorial mode;
    // opened from the help screen, it only reports the end of the help. What follows the branch is
    // common to both.
    if (GameControl::is_in_tutorial_mode) {
        GameControl::tutorial_step = 5;
        LessonStepEvent(5);
        GameControl::is_in_tutorial_mode = false;
        LessonEvent("tutorial_end");
    } else {
        LessonEvent("help_ended");
    }
    LessonResume();
    LessonScroll(true);
    UIHUDButton::button_help_activate();
    LessonRefreshCards();
}

// ---- tutorial_upgrade ----

bool tutorial_upgrade::Highlight(engine::Rect& rect, std::string& what) const {
    engine::Engine* eng = engine::Engine::Current();
    engine::GameObject* base = eng ? eng->world().FindObject("Tower_Block_base") : nullptr;
    engine::Vec2 p;
    if (!base || !LessonScreenPoint(base->transform().position(), p)) {
        return false;
    }
    constexpr float kHalf = 60;
    // Measures the height from the opposite screen edge: on a screen 720 high, a y of 200 becomes
    // 520, and the rectangle then runs from 460 to 580.
    const float bottom = float(engine::Screen::height) - p.y;
    rect = {p.x - kHalf, bottom - kHalf, 2 * kHalf, 2 * kHalf};
    what = "base";
    return true;
}

void tutorial_upgrade::Show() {
    is_shown = true;
    if (tutorial_upgrade* p = instance.get()) {
        p->ShowPanel();
    }
    LessonEvent("tutorial_upgrade");
    // This panel has no Next handler; the lesson goes on through the tower panel, so the level has
    // to accept interaction.
    lvl_scr::is_interact_available = true;
}

void tutorial_upgrade::Hide() {
    is_shown = false;
    if (tutorial_upgrade* p = instance.get()) {
        p->HidePanel(true);
    }
}

void tutorial_upgrade::Update() {
    if (!is_shown) {
        return;
    }
    // No entry animation here: the frame is simply set again on each update while the panel is
    // shown.
    ShowFrame(true);
    PlaceFrame({0, 0});
    LogHighlight();
}

// ---- tutorial_again ----

void tutorial_again::Show() {
    is_shown = true;
    if (tutorial_again* p = instance.get()) {
        p->ShowPanel();
        // The picture is switched separately from the panel, so Hide has to switch it off again.
        ShowObj(p->screen, true);
        p->next.SetActive(true);
    }
    LessonEvent("tutorial_again");
}

void tutorial_again::Hide() {
    is_shown = false;
    if (tutorial_again* p = instance.get()) {
        p->HidePanel(true);
        ShowObj(p->screen, false);
    }
}

void tutorial_again::Update() {
    if (!is_shown) {
        return;
    }
    ShowFrame(true);
    PlaceFrame({0, 0});
    LogHighlight();
}

void tutorial_again::OnNext() {
    if (!is_shown) {
        return;
    }
    // Hide clears is_shown, so a repeated press does nothing. Unlike Next on tutorial_4, this
    // leaves the step and tutorial mode as they are.
    Hide();
    LessonResume();
}

} // namespace ZORV
