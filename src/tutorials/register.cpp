#include "tutorials/register.h"

#include "cards/card_hooks.h"
#include "core/game_control.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"
#include "platform/engine/world.h"
#include "screens/help_screen.h"
#include "screens/hud_hooks.h"
#include "screens/level_start_popup.h"
#include "tutorials/lesson_clock.h"
#include "tutorials/lessons.h"
#include "tutorials/select2.h"
#include "tutorials/tutorial_panels.h"
#include "ui/ui_hooks.h"
#include "ui/ui_tower_select.h"
#include "waves/wave_hooks.h"

namespace ZORV {

namespace {

// The lesson layer and the marker join the level scene once, before its spawn manager starts.
void AddLessonObjects() {
    engine::Engine* eng = engine::Engine::Current();
    if (!eng || eng->world().FindObject("Lessons")) {
        return;
    }
    for (const char* name : {"Lessons", "LessonMarker"}) {
        if (engine::GameObject* t = eng->loader().Prefab(name)) {
            engine::GameObject* o = eng->world().Instantiate(*t);
            o->SetName(name);
            // The panels and the marker are the lessons' view; what they change (speed, steps, money,
            // buildings) is in the state that is hashed.
            o->SetViewOnly(true);
        } else {
            engine::LogWarning("lessons: no prefab ", name, "; the lessons run without it");
        }
    }
}

} // namespace

void RegisterTutorialComponents(engine::ComponentRegistry& r) {
    r.Register<tutorial_1>();
    r.Register<tutorial_2>();
    r.Register<tutorial_3>();
    r.Register<tutorial2_2>();
    r.Register<tutorial2_5>();
    r.Register<tutorial_4>();
    r.Register<tutorial_upgrade>();
    r.Register<tutorial_again>();
    r.Register<select2>();
    r.Register<LessonClock>();
    // Set again with every registration: the game's registration sets the start-up duty anew.
    GameControl::hooks.initSpawnManager = [prev = GameControl::hooks.initSpawnManager] {
        AddLessonObjects();
        if (prev) {
            prev();
        }
    };
    CardHooks::marker_hide = [] { select2::hide(); };
    CardHooks::show_lesson = [](const char* panel, const char* text) { Lessons::ShowLesson(panel, text); };
    CardHooks::camera_to = [](engine::Vec3 t) { Lessons::CameraTo(t); };
    CardHooks::tutorial_step_event = [](int step) { LessonStepEvent(step); };
    // A card is taken up only when a lesson wants a drag (or none is running).
    CardHooks::is_upgrade_tutor_shown = [] { return UITowerSelect::is_upgrade_tutor_shown() || Lessons::HoldsCards(); };
    HudHooks::upgradeTutorShown = [] { return UITowerSelect::is_upgrade_tutor_shown(); };
    WaveHooks::tutorialMoment = [](const char* name) { Lessons::OnMoment(name); };
    LevelStartHooks::lessonWillRun = [](int level) { return Lessons::WillRun(level); };
    HelpHooks::show_tutorial_4 = [](int counter) { Lessons::HelpEnded(counter); };
    UIHooks::take_upgrade_lesson = [] { return Lessons::TakeUpgradeLesson(); };
}

void ResetTutorialStatics() { Lessons::ResetStatics(); }

} // namespace ZORV
