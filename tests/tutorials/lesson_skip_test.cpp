// Every skip button ends the tutorial at once with its events; a skip with no skippable panel open
// changes nothing.
#include <functional>
#include <ostream>

#include "tutorials/lesson_fixture.h"

namespace {

using zorv_test::LessonFixture;
using namespace ZORV;

// Presses the skip button on four panels of levels 1 and 2, and also where it must change nothing.
// Each SkipCase brings the way to its panel, and one test body runs them all: load, reach the
// panel, drop the events so far, press, then compare events, step and mode. NewEvents returns only
// what was logged since its last call, so it has to run right before the press. The wait limit is
// 9000 frames, or 150 s at the fixture's 60 frames a second.
constexpr int kWaitFrames = 60 * 150;
const engine::Vec3 kTowerCell{-1, 0, 2};

struct SkipCase {
    const char* name;
    int level;
    std::function<void(LessonFixture&)> reach; // up to the panel whose skip is pressed
    std::function<bool()> shown;
    std::vector<std::string> events;
    int stepAfter;
};

// Found by GoogleTest through the argument's namespace, so it has to stay beside SkipCase.
void PrintTo(const SkipCase& c, std::ostream* os) { *os << c.name; }

// A failed ASSERT leaves only this helper, not its caller, so the test body checks the panel again
// after reach.
void WaitFor(LessonFixture& f, const std::function<bool()>& shown) {
    ASSERT_TRUE(f.FramesUntil(shown, kWaitFrames));
    f.Frames(30);
}

// The events depend on the step already reached: from the first page a skip reports steps 1, 2 and
// 3, from tutorial_2 only step 3.
std::vector<SkipCase> Cases() {
    return {
        {"Panel1", 1, [](LessonFixture& f) { WaitFor(f, [] { return tutorial_1::is_shown; }); },
         [] { return tutorial_1::is_shown; }, {"step 1", "step 2", "step 3", "tutorial_3_2", "skip1"}, 3},
        {"Panel2", 1,
         [](LessonFixture& f) {
             WaitFor(f, [] { return tutorial_1::is_shown; });
             f.Press("tutorial.next");
             WaitFor(f, [] { return tutorial_1::is_shown; });
             f.Press("tutorial.next");
             WaitFor(f, [] { return tutorial_2::is_shown; });
         },
         [] { return tutorial_2::is_shown; }, {"step 3", "tutorial_3_2", "skip2"}, 3},
        {"Panel2_5", 2, [](LessonFixture& f) { WaitFor(f, [] { return tutorial2_5::is_shown; }); },
         [] { return tutorial2_5::is_shown; }, {"tutorial_3_5", "step 4", "step 5", "skip2_5"}, 5},
        {"Panel3", 2,
         [](LessonFixture& f) {
             WaitFor(f, [] { return tutorial2_5::is_shown; });
             PlayerCommand c;
             c.action = CommandAction::SwitchMap;
             // Queued without a frame of its own; the first frame of the wait below runs it.
             f.runner.Queue(c);
             WaitFor(f, [] { return tutorial_3::is_shown; });
         },
         [] { return tutorial_3::is_shown; }, {"tutorial_3_5", "step 4", "step 5", "skip3"}, 5},
    };
}

struct Skip : LessonFixture, ::testing::WithParamInterface<SkipCase> {};

TEST_P(Skip, EndsTheTutorialAtOnceWithItsEvents) {
    const SkipCase& sc = GetParam();
    Load(sc.level);
    sc.reach(*this);
    ASSERT_TRUE(sc.shown());
    NewEvents();
    Press("tutorial.skip");
    EXPECT_EQ(LessonEvents(NewEvents()), sc.events);
    EXPECT_FALSE(GameControl::is_in_tutorial_mode);
    EXPECT_EQ(GameControl::tutorial_step, sc.stepAfter);
    EXPECT_FALSE(sc.shown());
    Frames(10);
    EXPECT_FALSE(Frozen());
    // Tower building is open at once after a skip.
    if (sc.level == 1) {
        // Compared as a difference, so towers already standing do not matter.
        const int before = TowerCount();
        PlayLessonCard(true, &kTowerCell);
        EXPECT_EQ(TowerCount(), before + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Panels, Skip, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

struct SkipElsewhere : LessonFixture {};

TEST_F(SkipElsewhere, DoesNothingWithoutASkippablePanel) {
    Load(1);
    Frames(60);
    // Were the panel already up, the press below would be a real skip.
    ASSERT_FALSE(tutorial_1::is_shown);
    NewEvents();
    Press("tutorial.skip");
    EXPECT_TRUE(GameControl::is_in_tutorial_mode);
    EXPECT_EQ(GameControl::tutorial_step, 0);
    EXPECT_EQ(LessonEvents(NewEvents()), std::vector<std::string>{});
    // Nor from a panel without a skip button.
    ASSERT_TRUE(FramesUntil([] { return tutorial_1::is_shown; }, kWaitFrames));
    Press("tutorial.next");
    ASSERT_TRUE(FramesUntil([] { return tutorial_1::is_shown; }, kWaitFrames));
    Press("tutorial.next");
    ASSERT_TRUE(FramesUntil([] { return tutorial_2::is_shown; }, kWaitFrames));
    PlayLessonCard(true, &kTowerCell);
    ASSERT_TRUE(tutorial2_2::is_shown);
    NewEvents();
    Press("tutorial.skip");
    EXPECT_TRUE(tutorial2_2::is_shown);
    EXPECT_TRUE(GameControl::is_in_tutorial_mode);
    EXPECT_EQ(LessonEvents(NewEvents()), std::vector<std::string>{});
}

} // namespace
