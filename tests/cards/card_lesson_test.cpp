// The end of a drag in the drag lessons: a good drop moves the lesson on and the game runs; a failed one
// stays paused, flies back to the lesson's spot and shows the hint again with scrolling kept off.
#include "card_fixture.h"

namespace {

using namespace cards_test;

// Runs one drag per table row on a fresh hand and records through hooks what the drop does to the
// pause, the camera, the scrolling and the lesson step. Starting the drag pauses the game, and the
// drop decides whether it runs again. The lesson depends on level and step together: step 2 is
// taught on level 1 and step 3 on level 2, so step 3 on level 1 changes nothing but the card's
// place. A second test repeats a refused drop without the lesson hooks.
TEST_F(CardTest, DragLessonsMoveOnAfterAGoodDropAndRepeatAfterAFailedOne) {
    struct Case {
        const char* name;
        int level, step;
        bool success;
        int stepAfter;
        bool paused;
        const char* lesson; // "" for none
        bool camera;
        engine::Vec3 target;
        // The recorded flag starts as true, so true also fits a row in which scrolling is never
        // touched.
        bool scrollOn;
    };
    const Case cases[] = {
        {"step 2, built", 1, 2, true, 3, false, "tutorial2_2", false, {}, true},
        {"step 2, refused", 1, 2, false, 2, true, "tutorial_2", true, {-1.5f, -1.73f, 2.5f}, false},
        {"step 3, built", 2, 3, true, 4, false, "tutorial_4", false, {}, true},
        {"step 3, refused", 2, 3, false, 3, true, "tutorial_3", true, {3.5f, 0, -18.4f}, false},
        {"step 3 of level 1", 1, 3, true, 3, true, "", false, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Also drops the hooks of the row before, which refer to that row's local variables.
        ResetAll();
        hand = CardHand{};
        ZORV::CardHooks::enemy_side = [] { return false; };
        ZORV::GameControl::current_lvl = c.level;
        ZORV::GameControl::is_in_tutorial_mode = true;
        ZORV::GameControl::tutorial_step = c.step;
        bool paused = false, scrollOn = true, flew = false;
        std::string shown;
        engine::Vec3 target;
        std::vector<int> events;
        ZORV::CardHooks::set_pause_mode = [&] { paused = true; };
        ZORV::CardHooks::set_play_mode = [&] { paused = false; };
        ZORV::CardHooks::set_screen_scroll = [&](bool on) { scrollOn = on; };
        ZORV::CardHooks::show_lesson = [&](const char* panel, const char*) { shown = panel; };
        ZORV::CardHooks::camera_to = [&](engine::Vec3 t) {
            flew = true;
            target = t;
        };
        ZORV::CardHooks::tutorial_step_event = [&](int s) { events.push_back(s); };
        AddCards({"Cannon Tower", "Laser Tower"});
        hand.setup_slots();
        RunChain();
        const int id = hand.get_card_id_by_slot_index(Hand::Right, 2, false);
        hand.start_dnd(id);
        EXPECT_TRUE(paused);
        // Lets the lowering finish, so stop_dnd meets resting cards; the run after it brings them
        // back up.
        RunChain();
        hand.stop_dnd(c.success);
        RunChain();
        EXPECT_EQ(ZORV::GameControl::tutorial_step, c.stepAfter);
        EXPECT_EQ(paused, c.paused);
        EXPECT_EQ(shown, c.lesson);
        EXPECT_EQ(flew, c.camera);
        if (c.camera) {
            EXPECT_EQ(target, c.target);
        }
        EXPECT_EQ(scrollOn, c.scrollOn);
        // One event carrying the new step is expected when the lesson moves on, {3} for the first
        // row, and none when the step stays.
        EXPECT_EQ(events, c.stepAfter != c.step ? std::vector<int>{c.stepAfter} : std::vector<int>{});
        EXPECT_EQ(CardHand::is_out_slot(Hand::Right, id), c.success);
    }
}

// Level, step and failed drop match the row "step 3, refused", but no lesson, camera or step hook
// is set. The game must then not be left paused, since no hint would come up to lead the player
// on.
TEST_F(CardTest, WithoutTheLessonsATutorialLevelDragEndsLikeAnyOther) {
    ZORV::CardHooks::enemy_side = [] { return false; };
    ZORV::GameControl::current_lvl = 2;
    ZORV::GameControl::is_in_tutorial_mode = true;
    ZORV::GameControl::tutorial_step = 3;
    bool paused = false;
    ZORV::CardHooks::set_pause_mode = [&] { paused = true; };
    ZORV::CardHooks::set_play_mode = [&] { paused = false; };
    AddCards({"Cannon Tower", "Laser Tower"});
    hand.setup_slots();
    RunChain();
    const int id = hand.get_card_id_by_slot_index(Hand::Right, 2, false);
    hand.start_dnd(id);
    RunChain();
    hand.stop_dnd(false);
    RunChain();
    EXPECT_FALSE(paused);
    EXPECT_EQ(ZORV::GameControl::tutorial_step, 3);
}

} // namespace
