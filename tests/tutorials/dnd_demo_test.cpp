// The drag demonstration's frames: the hand plays on one 500-frame cycle, the still picture on the next.
#include "tutorials/lesson_fixture.h"

namespace {

using zorv_test::LessonFixture;
using namespace ZORV;

// Steps the drag demonstration by calling dnd_step_show directly and reads back which of its parts
// are switched on. SetUp loads level 1 and runs two frames so that tutorial_2::instance is there,
// then keeps a raw pointer to its demo for the test body. The tests set odd themselves, so the
// result does not hang on the cycle the frames had reached.
struct DndDemoFrames : LessonFixture {
    DndDemo* demo = nullptr;
    void SetUp() override {
        Load(1);
        Frames(2);
        ASSERT_NE(tutorial_2::instance.get(), nullptr);
        demo = &tutorial_2::instance->demo;
    }
    // Reads the object's own flag, so a part counts as on even under a hidden parent. An empty
    // reference counts as off.
    static bool On(const engine::ObjectRef& r) { return r.get() && r->activeSelf(); }
    bool AnyGroupOn() const {
        for (const auto& g : demo->group) {
            if (On(g)) {
                return true;
            }
        }
        return false;
    }
    bool AnyCaptionOn() const {
        for (const auto& s : demo->s) {
            if (On(s)) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(DndDemoFrames, StepFiveHidesEverythingAndTheNextCycleShowsTheStillPicture) {
    // A missing part would read as off and let the EXPECT_FALSE checks below pass for nothing.
    for (const auto& g : demo->group) {
        ASSERT_NE(g.get(), nullptr) << "a demonstration part is missing from the panel";
    }
    demo->odd = false;
    demo->dnd_step_show(4);
    ASSERT_TRUE(On(demo->tower));
    demo->dnd_step_show(5);
    EXPECT_FALSE(AnyGroupOn());
    EXPECT_FALSE(On(demo->tower));
    EXPECT_FALSE(AnyCaptionOn());
    EXPECT_FALSE(On(demo->step));
    EXPECT_TRUE(demo->odd);
    demo->dnd_step_show(0);
    EXPECT_TRUE(On(demo->picture));
    EXPECT_TRUE(On(demo->step));
    EXPECT_FALSE(AnyGroupOn());
    for (int st = 1; st <= 4; ++st) {
        demo->dnd_step_show(st);
        EXPECT_FALSE(AnyGroupOn()) << st;
        EXPECT_FALSE(AnyCaptionOn()) << st;
        EXPECT_TRUE(On(demo->picture)) << st;
    }
    demo->dnd_step_show(5);
    EXPECT_FALSE(demo->odd);
    demo->dnd_step_show(0);
    EXPECT_TRUE(AnyGroupOn());
    EXPECT_FALSE(On(demo->picture));
}

TEST_F(DndDemoFrames, TheCaptionsWalkTheSteps) {
    demo->odd = false;
    for (int st = 1; st <= 4; ++st) {
        demo->dnd_step_show(st);
        for (int k = 0; k < 4; ++k) {
            // Captions count from zero: step 3 lights s[2] and no other.
            EXPECT_EQ(On(demo->s[size_t(k)]), k + 1 == st) << "step " << st << " caption " << k + 1;
        }
        // The side hiders and the highlight go once the card leaves the hand.
        EXPECT_EQ(On(demo->group[6]), st <= 2) << st;
        EXPECT_EQ(On(demo->tower), st == 4) << st;
    }
}

} // namespace
