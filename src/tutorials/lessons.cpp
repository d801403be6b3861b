#include "tutorials/lessons.h"

#include <cstring>
#include <string>

#include "core/game_control.h"
#include "core/text_localization.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "presentation/camera_control.h"
#include "screens/level_start_popup.h"
#include "screens/player_panel.h"
#include "screens/ui_hud_button.h"
#include "screens/ui_message.h"
#include "tutorials/select2.h"
#include "tutorials/tutorial_panels.h"
#include "economy/rsc_manager.h"
#include "platform/engine/object.h"
#include "platform/engine/world.h"
#include "ui/ui_tower_select.h"
#include "units/unit_tower.h"
#include "waves/spawn_manager.h"

namespace ZORV {

namespace {

void Fly(engine::Vec3 p, CameraCallback done) {
    if (CameraControl::instance) {
        CameraControl::set_target_coord(p.x, p.y, p.z, std::move(done));
    } else if (done) {
        // No camera rig: the lesson goes on as if it had arrived.
        done();
    }
}

// The design's close-ups of the base, its hearts and the upgrade are points of its own map; ours look at
// the player's base wherever the scene has put it.
} // namespace

engine::Vec3 Lessons::BaseSpot(engine::Vec3 fallback) {
    engine::Engine* eng = engine::Engine::Current();
    engine::GameObject* o = eng ? eng->world().FindObject("Tower_Block_base") : nullptr;
    if (!o) {
        return fallback;
    }
    const engine::Vec3 p = o->transform().position();
    return {p.x, 0, p.z};
}

namespace {

bool BaseUpgradeAffordable() {
    engine::Engine* eng = engine::Engine::Current();
    engine::GameObject* o = eng ? eng->world().FindObject("Tower_Block_base") : nullptr;
    UnitTower* base = o ? o->GetComponent<UnitTower>() : nullptr;
    return !base || RscManager::HasSufficientRsc(base->GetUpgradeCost(0));
}

} // namespace

void Lessons::ResetStatics() {
    tutorial_1::is_shown = tutorial_2::is_shown = tutorial_3::is_shown = false;
    tutorial2_2::is_shown = tutorial2_5::is_shown = tutorial_4::is_shown = false;
    tutorial_upgrade::is_shown = tutorial_again::is_shown = false;
    tutorial_upgrade::is_never_shown = tutorial_again::is_never_shown = true;
    tutorial2_5::_counter = 30;
    upgradeLessonOn = false;
    upgradeHintSeen = false;
    pendingMoment.clear();
    towerLessonReached = factoryLessonReached = false;
    SpawnManager::upgrade_tutorial_shown = false;
    SpawnManager::again_tutorial_shown = false;
    tutorial_2::pulse = PulseLesson{false, 0, false, {}};
    tutorial_3::pulse = PulseLesson{true, 0, false, {}};
}

bool Lessons::WillRun(int level) {
    // Level 3's lesson waits for the money to pay the upgrade, and the player plays on meanwhile: the
    // popup opens interaction there as on the other levels, whether the lesson is still to come or not.
    return level == 2;
}

void Lessons::RunStepUpTo(int to) {
    while (GameControl::tutorial_step < to) {
        if (GameControl::tutorial_step == 3 && to == 5) {
            LessonEvent("tutorial_3_5");
        }
        GameControl::tutorial_step += 1;
        LessonStepEvent(GameControl::tutorial_step);
    }
}

void Lessons::OnMoment(const char* name) {
    // Levels 1 and 5 open interaction when their start popup has counted down; a first wave that has
    // spawned before that waits for it, or the frozen lesson would hold the popup (and building) back.
    if (std::strcmp(name, "tutorial_upgrade") != 0) {
        pendingMoment.clear();
    }
    const bool popupOpens = std::strcmp(name, "tutorial_1") == 0 || std::strcmp(name, "tutorial_again") == 0;
    if (popupOpens && !lvl_scr::is_interact_available) {
        pendingMoment = name;
        return;
    }
    engine::Engine* eng = engine::Engine::Current();
    engine::LogInfo("lessons: moment ", name, " at step ", eng ? eng->world().clock().fixedStepCount() : 0);
    if (std::strcmp(name, "tutorial_1") == 0) {
        LessonScroll(false);
        Fly(BaseSpot(kBaseCloseUp), on_camera_tutor1_set);
    } else if (std::strcmp(name, "tutorial2_5") == 0) {
        tutorial2_5::Show();
    } else if (std::strcmp(name, "tutorial_upgrade") == 0) {
        // The lesson asks for the base's upgrade in a frozen game, where money hardly comes in: it waits
        // until the upgrade can be paid, and the player plays on meanwhile.
        if (!BaseUpgradeAffordable()) {
            pendingMoment = name;
            lvl_scr::is_interact_available = true;
            return;
        }
        pendingMoment.clear();
        UIMessage::hide();
        tutorial_upgrade::is_never_shown = false;
        Fly(BaseSpot(kUpgradeSpot), on_camera_upgrade_set);
    } else if (std::strcmp(name, "tutorial_again") == 0) {
        UIMessage::hide();
        tutorial_again::is_never_shown = false;
        LessonFreeze();
        tutorial_again::Show();
    }
}

void Lessons::on_camera_tutor1_set() {
    LessonFreeze();
    LessonStepEvent(0);
    tutorial_1::Show();
    CameraControl::is_autozoom = true;
}

void Lessons::on_camera_upgrade_set() {
    LessonFreeze();
    upgradeLessonOn = true;
    tutorial_upgrade::Show();
    CameraControl::is_autozoom = true;
}

void Lessons::tutorial_move_to_attack() {
    factoryLessonReached = true;
    LessonResume();
    tutorial_3::Show();
}

void Lessons::PressNext() {
    if (tutorial_1::is_shown) {
        tutorial_1::OnNext();
    } else if (tutorial2_2::is_shown) {
        tutorial2_2::OnNext();
    } else if (tutorial_4::is_shown) {
        tutorial_4::OnNext();
    } else if (tutorial_again::is_shown) {
        tutorial_again::OnNext();
    } else {
        engine::LogInfo("lessons: next with no lesson panel open");
    }
}

void Lessons::PressSkip() {
    // The order of the panels below is the one SkippableOpen() answers for.
    if (tutorial_1::is_shown) {
        tutorial_1::OnSkip();
    } else if (tutorial_2::is_shown) {
        tutorial_2::OnSkip();
    } else if (tutorial2_5::is_shown) {
        tutorial2_5::OnSkip();
    } else if (tutorial_3::is_shown) {
        tutorial_3::OnSkip();
    } else {
        engine::LogInfo("lessons: skip with no skippable panel open");
    }
}

bool Lessons::SkippableOpen() {
    return tutorial_1::is_shown || tutorial_2::is_shown || tutorial2_5::is_shown || tutorial_3::is_shown;
}

bool Lessons::OnlyNextOpen() {
    return !SkippableOpen() && (tutorial2_2::is_shown || tutorial_4::is_shown || tutorial_again::is_shown);
}

bool Lessons::HoldsCards() {
    if (tutorial_1::is_shown || tutorial2_2::is_shown || tutorial2_5::is_shown || tutorial_4::is_shown ||
        tutorial_again::is_shown || tutorial_upgrade::is_shown) {
        return true;
    }
    // Level 2's cards wait for the factory lesson: a drop before it would count as the lesson's.
    return GameControl::is_in_tutorial_mode && GameControl::current_lvl != 1 && GameControl::tutorial_step == 3 &&
           !factoryLessonReached;
}

void Lessons::ShowLesson(const char* panel, const char* text) {
    const bool withText = text && *text;
    const bool factory = std::strcmp(panel, "tutorial_3") == 0 || std::strcmp(panel, "tutorial_4") == 0;
    if ((factory && !factoryLessonReached) || (!factory && !towerLessonReached)) {
        engine::LogInfo("lessons: ", panel, " asked for before its lesson; ignored");
        return;
    }
    if (std::strcmp(panel, "tutorial_2") == 0) {
        if (withText) {
            tutorial_2::set_text(text_localization::Get(text));
        }
        tutorial_2::Show();
    } else if (std::strcmp(panel, "tutorial_3") == 0) {
        if (withText) {
            tutorial_3::set_text(text_localization::Get(text));
        }
        tutorial_3::Show();
    } else if (std::strcmp(panel, "tutorial2_2") == 0) {
        tutorial_2::Hide();
        tutorial2_2::Show();
    } else if (std::strcmp(panel, "tutorial_4") == 0) {
        tutorial_3::Hide();
        tutorial_4::Show();
    }
}

void Lessons::CameraTo(engine::Vec3 target) { Fly(target, [] {}); }

void Lessons::HelpEnded(int counter) {
    tutorial_4::Show();
    if (tutorial_4* p = tutorial_4::instance.get()) {
        p->_counter = counter;
    }
}

void Lessons::Tick() {
    if (!pendingMoment.empty() && lvl_scr::is_interact_available) {
        const std::string name = pendingMoment;
        OnMoment(name.c_str());
    }
    // The map switch of the level-2 lesson, pressed on the HUD or replayed as a command: once the camera
    // heads for the enemy's map, the lesson takes the flight over and the factory lesson follows on arrival.
    CameraControl* cam = CameraControl::instance.get();
    const bool toAttack = cam && ((cam->camera_is_moving && cam->target_coord.z < CameraControl::kTowersScreenEdge) ||
                                  !CameraControl::IsInTowersMode());
    if (tutorial2_5::is_shown && toAttack && GameControl::is_in_tutorial_mode && GameControl::tutorial_step == 3) {
        tutorial2_5::Hide();
        LessonFreeze();
        if (tutorial2_5* p = tutorial2_5::instance.get()) {
            p->ShowFrame(false);
        }
        Fly(kAttackScreen, tutorial_move_to_attack);
    }
    // The level-3 lesson ends when the tower panel lets its hint go: the upgrade was made.
    const bool hint = UITowerSelect::is_upgrade_tutor_shown();
    if (upgradeLessonOn && upgradeHintSeen && !hint) {
        upgradeLessonOn = false;
        upgradeHintSeen = false;
        tutorial_upgrade::Hide();
        LessonResume();
    }
    upgradeHintSeen = upgradeLessonOn && hint;
}

} // namespace ZORV

namespace ZORV {

bool Lessons::TakeUpgradeLesson() {
    if (!tutorial_upgrade::is_shown) {
        return false;
    }
    tutorial_upgrade::Hide();
    CameraControl::is_autozoom = false;
    return true;
}

} // namespace ZORV
