// The build ring around a spot, and the breathing card of the drag lessons.
#include <cmath>
#include <map>

#include "card_fixture.h"
#include "cards/card_menu.h"

namespace {

using namespace cards_test;
using engine::Vec3;

TEST(PieMenu, RingPositionsForOneTwoAndThreeCards) {
    const Vec3 at{400, 300, 0};
    struct Case {
        float num;
        float scale;
        std::vector<Vec3> expected;
    };
    constexpr float r = 73.5f; // 3 x 0.35 x 70
    // Angles count from straight below, so sine moves x and cosine is taken off y. A gap of 120
    // degrees centred there leaves 240, which three cards split into two steps of 120; the first
    // card lands near (463.65, 263.25).
    const float c60 = std::cos(60 * 3.14159265f / 180), s60 = std::sin(60 * 3.14159265f / 180);
    const Case cases[] = {
        {1, 2, {{400, 440, 0}}},
        {2, 0.5f, {{435, 305, 0}, {365, 305, 0}}},
        // 60, 180 and 300 degrees from straight below, turning counter-clockwise.
        {3, 1, {{400 + r * s60, 300 - r * c60, 0}, {400, 300 + r, 0}, {400 - r * s60, 300 - r * c60, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.num);
        const std::vector<Vec3> got = ZORV::GetPieMenuPos(c.num, at, 120, 70, c.scale);
        // Stops the test on a wrong count, because the loop below indexes both lists with the same
        // i.
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x, c.expected[i].x, 1e-3) << i;
            EXPECT_NEAR(got[i].y, c.expected[i].y, 1e-3) << i;
        }
    }
    // Without a gap the cards share the whole circle.
    const std::vector<Vec3> four = ZORV::GetPieMenuPos(4, at, 0, 70, 1);
    ASSERT_EQ(four.size(), 4u);
    // Four steps of 90 degrees from straight below put index 1 at the right, on a radius of 4 x
    // 0.35 x 70 = 98, so at x 498.
    EXPECT_NEAR(four[1].x, at.x + 4 * 0.35f * 70, 1e-3);
    EXPECT_TRUE(ZORV::GetPieMenuPos(0, at, 120, 70, 1).empty());
}

// Plays the lesson frame by frame with two towers priced 100, card 0 at right code 2 and card 1 at
// right code 3. The hooks record or count their calls, so a test can tell how often PulseStep
// fired them.
struct Pulse : CardTest {
    ZORV::PulseLesson lesson;
    std::vector<int> captions;
    int moneyShown = 0, markers = 0, turns = 0;
    ZORV::PulseHooks hooks;
    int card = -1;

    void SetUp() override {
        AddCards({"Cannon Tower", "Laser Tower"}, 100);
        hand.towers_cards_ids = {0, 1};
        CardHand::set_card_to_slot(Hand::Right, 0, 2);
        CardHand::set_card_to_slot(Hand::Right, 1, 3);
        CardHand::set_card_to_slot(Hand::Left, 0, -1);
        CardHand::set_card_to_slot(Hand::Left, 1, -1);
        card = 0;
        hooks.dnd_step_show = [this](int s) { captions.push_back(s); };
        hooks.show_money = [this] { ++moneyShown; };
        hooks.marker_show = [this] { ++markers; };
        hooks.marker_rotate = [this] { ++turns; };
    }
    // PulseStep has to return true on each frame. A failed ASSERT leaves this helper but not the
    // calling test, whose later checks still run.
    void Run(int frames, float money) {
        for (int i = 0; i < frames; ++i) {
            ASSERT_TRUE(ZORV::PulseStep(hand, lesson, money, hooks));
        }
    }
};

TEST_F(Pulse, CounterWrapsAtFiveHundredAndCaptionsCycle) {
    Run(1000, 0);
    // 1000 frames are two laps of 500: ten captions and ten turns a lap, money and marker once
    // each.
    EXPECT_EQ(captions, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0}));
    EXPECT_EQ(lesson.counter, 0);
    EXPECT_EQ(moneyShown, 2);
    EXPECT_EQ(markers, 2);
    EXPECT_EQ(turns, 20);
}

TEST_F(Pulse, FrameShrinksOntoTheCardThenBothBreatheWhileAffordable) {
    Run(210, 500);
    EXPECT_TRUE(lesson.frameActive);
    // Seven times the final 95 x 120, which is reached 30 frames later.
    EXPECT_EQ(lesson.frameSize, (engine::Vec2{665, 840}));
    Run(30, 500);
    EXPECT_EQ(lesson.frameSize, (engine::Vec2{95, 120}));
    EXPECT_FLOAT_EQ(hand.buildButtons[0].width, 77);
    std::map<int, int> widths;
    // Frames 241 to 440 stay within the first lap, so no restart disturbs the breathing.
    for (int i = 0; i < 200; ++i) {
        Run(1, 500);
        ++widths[int(hand.buildButtons[0].width)];
    }
    EXPECT_EQ(hand.pulse_card, card);
    // It turns once past the bounds: at 91 (above 90) and at 76 (below 77).
    EXPECT_EQ(widths.begin()->first, 76);
    EXPECT_EQ(widths.rbegin()->first, 91);
    EXPECT_FLOAT_EQ(lesson.frameSize.x - 95, hand.buildButtons[0].width - 77);
}

TEST_F(Pulse, CardStaysStillWhenItCostsTheMoneyOrMore) {
    // Money equal to the price of 100 is not enough. A width of 80 differs from the rest width of
    // 77, so a reset would show as well as a pulse.
    for (float money : {100.f, 50.f}) {
        SCOPED_TRACE(money);
        lesson = {};
        hand.buildButtons[0].width = 80;
        Run(400, money);
        EXPECT_FLOAT_EQ(hand.buildButtons[0].width, 80);
    }
}

TEST_F(Pulse, NoCardInTheLessonsSlotStopsTheFrame) {
    lesson.second = true; // left code 3 holds nothing here
    lesson.counter = 241;
    EXPECT_FALSE(ZORV::PulseStep(hand, lesson, 500, hooks));
}

TEST_F(Pulse, ADragStartPutsThePulsedCardBackToItsRestWidth) {
    ZORV::CardHooks::enemy_side = [] { return false; };
    Run(260, 500);
    // Without this the last check could pass on a card that had never left 77.
    ASSERT_NE(hand.buildButtons[0].width, 77);
    hand.start_dnd(0);
    EXPECT_FLOAT_EQ(hand.buildButtons[0].width, 77);
}

} // namespace
