// Panel fades count real time whatever the game speed, end exactly on their end value, and the latest
// request on a panel wins.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "ui/ui.h"
#include "ui/ui_screen.h"
#include "ui_fixture.h"

namespace {

using ZORV::UI;
using ZORV::UIScreen;

// One fade direction at one game speed. A time scale of 0.01 plays the part of a paused game.
struct FadeCase {
    const char* name;
    double timeScale;
    bool fadeIn;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FadeCase; without it a failure would print the raw bytes of the case.
void PrintTo(const FadeCase& c, std::ostream* os) {
    *os << c.name;
}

class FadeSpeed : public ui_test::UiTest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(FadeSpeed, TakesQuarterSecondOfRealTimeAndEndsOnEndValue) {
    const FadeCase c = GetParam();
    engine::GameObject* panel = Box("Panel", {0, 0, 100, 100});
    auto* g = panel->AddComponent<engine::CanvasGroup>();
    engine::Time::SetTimeScale(c.timeScale);
    if (c.fadeIn) {
        // Starts inactive, so the fade-in has to switch the panel on itself.
        panel->SetActive(false);
        UI::FadeIn(g, 0.25f, panel);
        EXPECT_TRUE(panel->activeSelf()) << "a fade-in shows its object at once";
    } else {
        UI::FadeOut(g, 0.25f, panel);
    }
    // Six frames of 1/60 s. A linear fade of 0.25 s is then at 0.4 going in or 0.6 going out, well
    // inside the bounds; counted in game time at scale 0.01 it would have barely moved.
    RunReal(0.1);
    EXPECT_GT(g->alpha, 0.2f);
    EXPECT_LT(g->alpha, 0.8f);
    EXPECT_TRUE(panel->activeSelf());
    RunReal(0.1); // 0.2 s real: 0.4 s of game time at double speed, still fading
    EXPECT_TRUE(UI::IsFading(g));
    // Now 0.3 s have passed, more than the 0.25 s asked for. The alpha is compared exactly, so the
    // last step must set the end value rather than come close to it.
    RunReal(0.1);
    EXPECT_FALSE(UI::IsFading(g));
    EXPECT_EQ(g->alpha, c.fadeIn ? 1.0f : 0.0f);
    EXPECT_EQ(panel->activeSelf(), c.fadeIn) << "a fade-out hides its object at the end";
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Speeds, FadeSpeed,
                         ::testing::Values(FadeCase{"InPaused", 0.01, true}, FadeCase{"InNormal", 1, true},
                                           FadeCase{"InFast", 2, true}, FadeCase{"OutPaused", 0.01, false},
                                           FadeCase{"OutNormal", 1, false}, FadeCase{"OutFast", 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

using FadeTest = ui_test::UiTest;

TEST_F(FadeTest, FadeBetweenValuesNeverChangesActivation) {
    engine::GameObject* panel = Box("Panel", {0, 0, 100, 100});
    auto* g = panel->AddComponent<engine::CanvasGroup>();
    // The start value is applied inside the call, before any frame. Unlike FadeOut, reaching 0
    // this way leaves the panel active.
    UI::Fade(g, 0.25f, 0.6f, 0.0f);
    EXPECT_FLOAT_EQ(g->alpha, 0.6f);
    RunReal(0.5);
    EXPECT_EQ(g->alpha, 0.0f);
    EXPECT_TRUE(panel->activeSelf());
}

TEST_F(FadeTest, ZeroDurationLandsOnEndValueAtOnce) {
    engine::GameObject* panel = Box("Panel", {0, 0, 100, 100});
    auto* g = panel->AddComponent<engine::CanvasGroup>();
    // No frame is run, so both the alpha and the deactivation must happen within the call.
    UI::FadeOut(g, 0, panel);
    EXPECT_EQ(g->alpha, 0.0f);
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(FadeTest, FadesRunOnOneHostThatOutlivesThePanelsState) {
    engine::GameObject* panel = Box("Panel", {0, 0, 100, 100});
    auto* g = panel->AddComponent<engine::CanvasGroup>();
    UI::FadeOut(g, 0.25f, panel);
    ASSERT_TRUE(UI::instance);
    EXPECT_EQ(UI::instance->gameObject().name(), "UI_Utility");
    // The second request comes while the first fade is running and must reuse the host that the
    // first one created.
    UI::FadeIn(g, 0.25f, panel);
    EXPECT_EQ(eng.world().FindAll<UI>().size(), 1u);
}

// Two requests on one panel. Every gap is shorter than the 0.25 s fade, so the first is still
// under way when the second arrives; a gap of 0 runs no frame between them.
struct Sequence {
    const char* name;
    bool firstShow;    // the first request: show, else hide
    double gap;        // real seconds before the second request
    bool secondInstant;
};
void PrintTo(const Sequence& s, std::ostream* os) {
    *os << s.name;
}

class LatestWins : public ui_test::UiTest, public ::testing::WithParamInterface<Sequence> {};

// Hide then Show (or Show then Hide) before the first fade ends: the panel ends as the second asked.
TEST_P(LatestWins, SecondRequestDecidesTheEnd) {
    const Sequence s = GetParam();
    engine::GameObject* panel = Box("Panel", {0, 0, 100, 100});
    auto* screen = panel->AddComponent<UIScreen>();
    // A screen starts invisible, so a sequence that begins with hiding first shows it instantly to
    // have something to fade out.
    if (!s.firstShow) {
        screen->_Show(true, 0.25f);
    }
    s.firstShow ? screen->_Show(0.25f) : screen->_Hide(0.25f);
    RunReal(s.gap);
    const bool show = !s.firstShow;
    show ? screen->_Show(s.secondInstant, 0.25f) : screen->_Hide(s.secondInstant, 0.25f);
    // Long enough for both fades to run out. If the first were not dropped, a stale hide would
    // finish in this time and switch the panel off after the show.
    RunReal(0.6);
    EXPECT_EQ(screen->canvasGroup->alpha, show ? 1.0f : 0.0f);
    EXPECT_EQ(panel->activeSelf(), show);
}

INSTANTIATE_TEST_SUITE_P(Requests, LatestWins,
                         ::testing::Values(Sequence{"HideThenShow", false, 0.05, false},
                                           Sequence{"HideThenInstantShow", false, 0.05, true},
                                           Sequence{"ShowThenHide", true, 0.05, false},
                                           Sequence{"ShowThenInstantHide", true, 0.1, true},
                                           Sequence{"HideThenShowSameFrame", false, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FadeTest, ScreenStartsInvisibleAtItsAnchorAndShowTakesInput) {
    // Box adds no CanvasGroup, so the screen has to provide its own. The offset (40, 30) is there
    // to be discarded: the screen moves itself to its anchor.
    engine::GameObject* panel = Box("Panel", {40, 30, 100, 100});
    auto* screen = panel->AddComponent<UIScreen>();
    ASSERT_TRUE(screen->canvasGroup);
    EXPECT_EQ(screen->canvasGroup->alpha, 0.0f);
    EXPECT_EQ(screen->rectT->anchoredPosition, (engine::Vec2{0, 0}));
    screen->canvasGroup->interactable = false;
    screen->canvasGroup->blocksRaycasts = false;
    screen->_Show(0.25f);
    EXPECT_TRUE(screen->canvasGroup->interactable);
    EXPECT_TRUE(screen->canvasGroup->blocksRaycasts);
    RunReal(0.3);
    EXPECT_EQ(screen->canvasGroup->alpha, 1.0f);
    screen->_Hide(0.25f);
    RunReal(0.3);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(screen->canvasGroup->interactable) << "hiding keeps the input flags";
}

TEST_F(FadeTest, DestroyedHostLetsGoOfItsPlace) {
    UI::Init();
    ASSERT_TRUE(UI::instance);
    eng.world().Destroy(&UI::instance->gameObject());
    // Completes the destruction without running a frame. The static instance must then read as
    // empty, or the second Init would find a host that no longer exists.
    eng.world().FlushDestroyed();
    EXPECT_FALSE(UI::instance);
    UI::Init();
    EXPECT_TRUE(UI::instance);
}

} // namespace
