// The tower tooltip: its height rule, pivot corners, the tower's texts and cost rows, and the start-up
// duties its creation carries once per level scene.
#include <gtest/gtest.h>

#include <string>

#include "core/game_control.h"
#include "core/rsc_db.h"
#include "ui/ui_tooltip.h"
#include "ui_fixture.h"
#include "units/unit_tower.h"

namespace {

using ZORV::UITooltip;

// Puts a tooltip panel and one tower into an engine world that has two resources, then checks what
// Show and Hide do to the panel. SetUp wires the panel while it is inactive, activates it and runs
// a frame, so a test starts with a tooltip whose start-up is done. Show changes texts, pivot and
// position at once, while the height is read after a further Frame. The resource list and the game
// control statics outlive a single test, so they are reset on both sides of it.
engine::EngineOptions TwoResources() {
    engine::EngineOptions o;
    o.dataDir = ZORV_SOURCE_DIR "/tests/economy/data"; // money and a second resource
    return o;
}

class TooltipTest : public ui_test::UiTest {
protected:
    TooltipTest() : UiTest(TwoResources()) {}
    UITooltip* tip = nullptr;
    ZORV::UnitTower* tower = nullptr;

    void SetUp() override {
        UiTest::SetUp();
        // Comes before the panel is created, so that its cost rows are built from this fixture's
        // resources and not from a list loaded earlier.
        ZORV::Rsc_DB::Reset();
        ZORV::GameControl::ResetStatics();
        engine::GameObject* root = Widget("Tooltip", {0, 0, 300, 100});
        // Kept inactive while the fields are filled in. On an active object the component starts
        // inside AddComponent, as the last test relies on, and the labels and the cost row would
        // still be unset.
        root->SetActive(false);
        tip = root->AddComponent<UITooltip>();
        tip->labelName = Label("Name", {10, 60, 280, 30}, root);
        tip->labelDesp = Label("Desp", {10, 10, 280, 30}, root);
        // The children are called Image and Text because the UIObject wrapper binds imgMain and
        // lbMain by exactly these names.
        engine::GameObject* row = Widget("Cost", {10, 0, 100, 20}, root);
        Box("Image", {0, 0, 20, 20}, row);
        Label("Text", {24, 0, 70, 20}, row);
        tip->firstRscItem = row;
        // Activation starts the tooltip, now that its fields are set; this row becomes the first
        // entry and further resources get rows of their own.
        root->SetActive(true);
        engine::GameObject* t = eng.world().CreateObject("Gun Tower");
        tower = t->AddComponent<ZORV::UnitTower>();
        tower->unitName = "Gun Tower";
        tower->desp = "Shoots the nearest creep.";
        tower->statsList.resize(1);
        // One number per resource in resource order: 50 ends up in row 0 and 7 in row 1.
        tower->statsList[0].cost = {50, 7};
        Frame();
    }
    void TearDown() override {
        ZORV::Rsc_DB::Reset();
        ZORV::GameControl::ResetStatics();
        UiTest::TearDown();
    }
    engine::Text* Label(const char* name, engine::Rect r, engine::GameObject* parent) {
        return Widget(name, r, parent)->AddComponent<engine::Text>();
    }
    // Valid after a Frame that follows Show, since the tests let a frame pass before they read a
    // new height.
    float Height() const { return tip->rectT->size().y; }
};

TEST(TooltipHeight, NamePlusGapPlusDescriptionRaisedToTheMinimum) {
    struct Case {
        float name, desp, min, height;
    };
    // The sum is name + 43 + description, raised to the minimum: 20 + 43 + 0 = 63, which a minimum
    // of 120 lifts to 120, while 40 + 43 + 80 = 163 is already above it. The gap counts even
    // without a description.
    const Case cases[] = {{20, 0, 0, 63}, {20, 30, 0, 93}, {20, 0, 120, 120}, {40, 80, 120, 163}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(UITooltip::HeightFor(c.name, c.desp, c.min), c.height);
    }
}

TEST_F(TooltipTest, StartsHiddenAndOutOfInputWithOneCostRowPerResource) {
    // Alpha 0 makes the group invisible but does not take it out of input; the two flags below do
    // that.
    EXPECT_EQ(tip->canvasGroup->alpha, 0.0f);
    EXPECT_FALSE(tip->canvasGroup->interactable);
    EXPECT_FALSE(tip->canvasGroup->blocksRaycasts);
    ASSERT_EQ(ZORV::Rsc_DB::GetCount(), 2);
    // Stops the test on a wrong count, because the rows are indexed afterwards.
    ASSERT_EQ(tip->rscItemList.size(), 2u);
    EXPECT_NE(tip->rscItemList[1].rootObj.get(), tip->rscItemList[0].rootObj.get());
    EXPECT_EQ(tip->rscItemList[1].rootObj->name(), "Cost");
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(tip->rscItemList[size_t(i)].imgMain);
        EXPECT_EQ(tip->rscItemList[size_t(i)].imgMain->sprite, ZORV::Rsc_DB::GetIcon(i));
    }
}

TEST_F(TooltipTest, ShowingATowerFillsTheTextsAndCostsAndKeepsAtLeastTheTowerHeight) {
    // The last argument is added to the position: (400 + 5, 300 - 5) gives (405, 295).
    UITooltip::Show(tower, {400, 300, 0}, 2, {5, -5, 0});
    EXPECT_EQ(tip->labelName->text, "Gun Tower");
    EXPECT_EQ(tip->labelDesp->text, "Shoots the nearest creep.");
    EXPECT_EQ(tip->rscItemList[0].lbMain->text, "50");
    EXPECT_EQ(tip->rscItemList[1].lbMain->text, "7");
    EXPECT_EQ(tip->canvasGroup->alpha, 1.0f);
    EXPECT_EQ(tip->transform().position(), (engine::Vec3{405, 295, 0}));
    Frame();
    EXPECT_FLOAT_EQ(Height(), 120) << "two short lines are lower than a tower's minimum";

    tower->desp = "";
    UITooltip::Show(tower, {400, 300, 0}, 2, {});
    // Lowered after Show and before the frame that applies the height, so the bare sum shows
    // instead of the 120 minimum.
    tip->minHeight = 0;
    Frame();
    EXPECT_FLOAT_EQ(Height(), tip->rectName->size().y + UITooltip::kLabelGap)
        << "an empty description adds nothing but the gap";

    // Long enough to push the sum above 120, so the minimum drops out and the height must equal
    // name, gap and wrapped description exactly.
    tower->desp = std::string(400, 'x') + " long words wrap onto many lines of the description";
    UITooltip::Show(tower, {400, 300, 0}, 2, {});
    Frame();
    EXPECT_GT(Height(), 120);
    EXPECT_FLOAT_EQ(Height(), tip->rectName->size().y + UITooltip::kLabelGap + tip->rectDesp->size().y);
    UITooltip::Hide();
    EXPECT_EQ(tip->canvasGroup->alpha, 0.0f);
}

TEST_F(TooltipTest, PivotFollowsTheCornerAndAnyOtherValueKeepsIt) {
    struct Case {
        int corner;
        engine::Vec2 pivot;
    };
    // The order of the rows matters: 4 and -1 are no corners and are expected to keep (1, 0), the
    // pivot left behind by corner 3 just before them.
    const Case cases[] = {{0, {0, 0}}, {1, {0, 1}}, {2, {1, 1}}, {3, {1, 0}}, {4, {1, 0}}, {-1, {1, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.corner);
        UITooltip::Show(tower, {}, c.corner, {});
        EXPECT_EQ(tip->rectT->pivot, c.pivot);
    }
}

TEST_F(TooltipTest, ShortShowPutsThePanelAtItsCornerSpot) {
    UITooltip::Show(tower);
    EXPECT_EQ(tip->rectT->pivot, (engine::Vec2{0, 0}));
    // Checked as a local position, relative to the parent, unlike the world position of the long
    // form.
    EXPECT_EQ(tip->transform().localPosition(), (engine::Vec3{10, 10, 0}));
}

TEST_F(TooltipTest, CreationSetsTheStartSpeedFrameRateAndSendsItsEventsOnce) {
    EXPECT_DOUBLE_EQ(engine::Time::timeScale(), ZORV::GameControl::slow_time_scale);
    EXPECT_EQ(engine::Time::targetFrameRate(), UITooltip::kStartFrameRate);
    EXPECT_TRUE(tip->flag);
    int prestart = 0, start = 0;
    for (const auto& e : eng.analytics().Recent()) {
        // Adds 1 per matching event, so a duplicate send shows up as 2.
        prestart += e.name == "prestart 1";
        start += e.name == "start 1";
    }
    EXPECT_EQ(prestart, 1);
    EXPECT_EQ(start, 1);
    // The app goes to the background and back: the game stands still meanwhile.
    engine::Time::SetTimeScale(2);
    // The argument tells whether the app is visible. Hiding has to remember the current scale,
    // here 2, since showing must bring back that value and not the start speed.
    tip->OnHideUnity(false);
    EXPECT_NEAR(engine::Time::timeScale(), ZORV::GameControl::pause_time_scale, 1e-6);
    tip->OnHideUnity(true);
    EXPECT_DOUBLE_EQ(engine::Time::timeScale(), 2);
}

// A new level scene brings a new tooltip: the old one's place is free once it is destroyed, and the new
// one carries the start-up duties again.
TEST_F(TooltipTest, NextScenesTooltipTakesThePlaceAndRepeatsTheDuties) {
    eng.world().Destroy(&tip->gameObject());
    // The destroyed object is gone after this frame, and with it the static instance reads as
    // empty.
    Frame();
    EXPECT_FALSE(UITooltip::instance);
    UITooltip::Show(tower); // no tooltip: nothing happens
    // Moves the scale away from the start speed, so the value checked below must come from the new
    // tooltip.
    engine::Time::SetTimeScale(2);
    engine::GameObject* again = Widget("Tooltip", {0, 0, 300, 100});
    // The object is active, so start-up runs within this call; no frame passes before the checks,
    // and no labels or cost row are wired.
    auto* next = again->AddComponent<UITooltip>();
    EXPECT_EQ(UITooltip::instance.get(), next);
    EXPECT_DOUBLE_EQ(engine::Time::timeScale(), ZORV::GameControl::slow_time_scale);
    int prestart = 0;
    for (const auto& e : eng.analytics().Recent()) {
        prestart += e.name == "prestart 1";
    }
    // The list still holds the first tooltip's event, so one more makes two.
    EXPECT_EQ(prestart, 2);
}

} // namespace
