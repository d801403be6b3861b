// The lessons of levels 1, 2, 3 and 5 played through the player's commands on the shipped level scene:
// which panel each stage waits on, what moves it on, and the step it leaves.
#include <functional>
#include <ostream>

#include "core/text_localization.h"
#include "economy/rsc_manager.h"
#include "platform/engine/object.h"
#include "platform/ui/ui_widgets.h"
#include "presentation/camera_control.h"
#include "screens/level_start_popup.h"
#include "screens/ui_hud_button.h"
#include "tutorials/lesson_fixture.h"
#include "ui/apply_command.h"
#include "ui/ui_tower_select.h"
#include "units/unit_tower.h"
#include "waves/spawn_manager.h"

namespace {

using zorv_test::LessonFixture;
using namespace ZORV;

// Long enough for the first wave to finish spawning and the camera to fly; a paused game still creeps.
constexpr int kWaitFrames = 60 * 150;

void SendCommand(LessonFixture& f, PlayerCommand c) {
    f.runner.Queue(std::move(c));
    f.Frame();
}

void SwitchMap(LessonFixture& f) {
    PlayerCommand c;
    c.action = CommandAction::SwitchMap;
    SendCommand(f, c);
}

UnitTower* PlayerBase(LessonFixture& f) {
    engine::GameObject* o = f.eng.world().FindObject("Tower_Block_base");
    return o ? o->GetComponent<UnitTower>() : nullptr;
}

void UpgradeBase(LessonFixture& f) {
    UnitTower* base = PlayerBase(f);
    ASSERT_NE(base, nullptr);
    PlayerCommand select;
    select.action = CommandAction::Select;
    SetCommandTarget(select, base);
    SendCommand(f, select);
    // The panel carries the lesson on: its hint shows and the lesson's own panel gives way.
    EXPECT_TRUE(UITowerSelect::is_upgrade_tutor_shown());
    EXPECT_FALSE(tutorial_upgrade::is_shown);
    PlayerCommand up = select;
    up.action = CommandAction::Upgrade;
    SendCommand(f, up);
    f.Frames(2);
}

struct Stage {
    const char* panel;         // the panel the stage waits for
    std::function<bool()> shown;
    std::function<void(LessonFixture&)> act; // what the player does there
    int stepAfter;             // the tutorial step it leaves
    bool tutorialAfter;        // still in tutorial mode afterwards
    std::function<bool()> after; // the panel that follows, or the lesson over
};

struct LevelCase {
    const char* name;
    int level;
    std::vector<Stage> stages;
};

// Test names instead of the case's bytes.
void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }

const engine::Vec3 kTowerCell{-1, 0, 2};

std::vector<LevelCase> Cases() {
    return {
        {"Level1", 1,
         {
             {"tutorial_1", [] { return tutorial_1::is_shown; }, [](LessonFixture& f) { f.Press("tutorial.next"); },
              1, true, [] { return tutorial_1::is_shown; }},
             {"tutorial_1 page 2", [] { return tutorial_1::is_shown; },
              [](LessonFixture& f) { f.Press("tutorial.next"); }, 2, true, [] { return tutorial_2::is_shown; }},
             {"tutorial_2", [] { return tutorial_2::is_shown; },
              [](LessonFixture& f) { f.PlayLessonCard(true, &kTowerCell); }, 3, true,
              [] { return tutorial2_2::is_shown; }},
             {"tutorial2_2", [] { return tutorial2_2::is_shown; },
              [](LessonFixture& f) { f.Press("tutorial.next"); }, 3, false, [] { return !tutorial2_2::is_shown; }},
         }},
        {"Level2", 2,
         {
             {"tutorial2_5", [] { return tutorial2_5::is_shown; }, SwitchMap, 3, true,
              [] { return tutorial_3::is_shown; }},
             {"tutorial_3", [] { return tutorial_3::is_shown; },
              [](LessonFixture& f) { f.PlayLessonCard(false, &select2::kEnemyMapSpot); }, 4, true,
              [] { return tutorial_4::is_shown; }},
             {"tutorial_4", [] { return tutorial_4::is_shown; }, [](LessonFixture& f) { f.Press("tutorial.next"); },
              5, false, [] { return !tutorial_4::is_shown; }},
         }},
        {"Level3", 3,
         {
             {"tutorial_upgrade", [] { return tutorial_upgrade::is_shown; }, UpgradeBase, 0, false,
              [] { return !tutorial_upgrade::is_shown && !UITowerSelect::is_upgrade_tutor_shown(); }},
         }},
        {"Level5", 5,
         {
             {"tutorial_again", [] { return tutorial_again::is_shown; },
              [](LessonFixture& f) { f.Press("tutorial.next"); }, 0, false, [] { return !tutorial_again::is_shown; }},
         }},
    };
}

struct LessonSteps : LessonFixture, ::testing::WithParamInterface<LevelCase> {};

TEST_P(LessonSteps, EachPanelFreezesWaitsAndMovesTheStepOn) {
    const LevelCase& lc = GetParam();
    Load(lc.level);
    for (const Stage& s : lc.stages) {
        SCOPED_TRACE(s.panel);
        ASSERT_TRUE(FramesUntil(s.shown, kWaitFrames)) << "never shown";
        // Every panel holds the game while the player reads it (the zoom wait included).
        Frames(40);
        EXPECT_TRUE(Frozen());
        EXPECT_TRUE(s.shown());
        s.act(*this);
        EXPECT_EQ(GameControl::tutorial_step, s.stepAfter);
        EXPECT_TRUE(FramesUntil(s.after, kWaitFrames)) << "the next panel did not follow";
        EXPECT_EQ(GameControl::is_in_tutorial_mode, s.tutorialAfter);
    }
    // The last lesson of a level lets the game run again.
    Frames(30);
    EXPECT_FALSE(Frozen());
}

INSTANTIATE_TEST_SUITE_P(Levels, LessonSteps, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

struct Lesson : LessonFixture {};

TEST_F(Lesson, LevelOneSendsItsStepEventsAndTheSecondPageTellsOfTheHearts) {
    Load(1);
    ASSERT_TRUE(FramesUntil([] { return tutorial_1::is_shown; }, kWaitFrames));
    EXPECT_EQ(LessonEvents(NewEvents()), (std::vector<std::string>{"step 0"}));
    Press("tutorial.next");
    ASSERT_TRUE(FramesUntil([] { return tutorial_1::is_shown; }, kWaitFrames));
    EXPECT_EQ(LessonEvents(NewEvents()), (std::vector<std::string>{"step 1"}));
    tutorial_1* p = tutorial_1::instance.get();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->tutor_txt->text, text_localization::Text("tutor_2"));
    EXPECT_FALSE(p->screen->activeSelf()) << "the base picture belongs to the first page";
}

TEST_F(Lesson, AFailedDropKeepsStepTwoAndShowsTheDragTextAgain) {
    Load(1);
    ASSERT_TRUE(FramesUntil([] { return tutorial_1::is_shown; }, kWaitFrames));
    Press("tutorial.next");
    ASSERT_TRUE(FramesUntil([] { return tutorial_1::is_shown; }, kWaitFrames));
    Press("tutorial.next");
    ASSERT_TRUE(FramesUntil([] { return tutorial_2::is_shown; }, kWaitFrames));
    PlayLessonCard(true, nullptr); // dropped off the map
    EXPECT_EQ(GameControl::tutorial_step, 2);
    EXPECT_TRUE(tutorial_2::is_shown);
    EXPECT_EQ(tutorial_2::instance->tutor_txt->text, text_localization::Text("tutor_dnd"));
    EXPECT_TRUE(Frozen());
    // A good drop after it still moves the lesson on.
    Frames(5);
    PlayLessonCard(true, &kTowerCell);
    EXPECT_EQ(GameControl::tutorial_step, 3);
    EXPECT_TRUE(tutorial2_2::is_shown);
}

TEST_F(Lesson, TheModeButtonPressedTwiceInTheLevelTwoLessonActsOnce) {
    Load(2);
    ASSERT_TRUE(FramesUntil([] { return tutorial2_5::is_shown; }, kWaitFrames));
    EXPECT_EQ(RscManager::GetMoney(), 180);
    Frames(40);
    NewEvents();
    UIHUDButton* hud = UIHUDButton::instance.get();
    ASSERT_NE(hud, nullptr);
    hud->OnModeButton();
    Frames(2);
    hud->OnModeButton();
    ASSERT_TRUE(FramesUntil([] { return tutorial_3::is_shown; }, kWaitFrames));
    Frames(120);
    EXPECT_EQ(LessonEvents(NewEvents()), (std::vector<std::string>{"tutorial_3_5"}));
    EXPECT_EQ(GameControl::tutorial_step, 3);
    EXPECT_FALSE(CameraControl::IsInTowersMode()) << "a second switch would have taken the view back";
    EXPECT_TRUE(tutorial_3::is_shown);
}

TEST_F(Lesson, EndingTheHelpShowsTheClosingPanelWhoseNextSaysHelpEndedAndKeepsTheStep) {
    Load(4);
    ASSERT_TRUE(FramesUntil([] { return lvl_scr::is_interact_available; }, kWaitFrames));
    const int step = GameControl::tutorial_step;
    Press("help.open");
    for (int i = 0; i < 10; ++i) {
        Press("help.next");
    }
    EXPECT_TRUE(tutorial_4::is_shown);
    NewEvents();
    Press("tutorial.next");
    EXPECT_FALSE(tutorial_4::is_shown);
    EXPECT_EQ(LessonEvents(NewEvents()), (std::vector<std::string>{"help_ended"}));
    EXPECT_EQ(GameControl::tutorial_step, step);
    EXPECT_FALSE(GameControl::is_in_tutorial_mode);
    Frames(10);
    EXPECT_FALSE(Frozen());
}

// Level 3's start popup leaves interaction to the upgrade lesson only while that lesson is still to come;
// once it was shown this run (a restart of level 3), the popup opens interaction itself.
TEST_F(Lesson, LevelThreeOpensInteractionWhetherOrNotItsLessonIsToCome) {
    for (bool lessonToCome : {true, false}) {
        SCOPED_TRACE(lessonToCome ? "lesson to come" : "lesson shown this run");
        lvl_scr::is_interact_available = false;
        tutorial_upgrade::is_never_shown = lessonToCome;
        SpawnManager::upgrade_tutorial_shown = !lessonToCome;
        Load(3);
        // The popup counts 2.5 s down; the lesson comes after the first wave.
        FramesUntil([] { return tutorial_upgrade::is_shown; }, lessonToCome ? kWaitFrames : 60 * 4);
        EXPECT_TRUE(lvl_scr::is_interact_available);
        EXPECT_EQ(tutorial_upgrade::is_shown, lessonToCome);
    }
}

} // namespace
