// The HUD's counters and buttons: labels from the game's values, resource counters cloned per resource,
// the speed and pause buttons with the freeze they share with the rest of the game, and the help slide.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include <cmath>
#include <vector>

#include "core/game_control.h"
#include "core/text_localization.h"
#include "core/zorv.h"
#include "economy/rsc_manager.h"
#include "hud_fixture.h"
#include "screens/ui_hud.h"
#include "screens/hud_hooks.h"
#include "screens/ui_hud_button.h"
#include "ui/click_build.h"
#include "ui/command_runner.h"
#include "waves/wave_hooks.h"

namespace {

using hud_test::HudScene;
using ZORV::GameControl;
using ZORV::UIHUD;
using ZORV::UIHUDButton;

TEST(HudLabels, LifeWithItsCapAndWaveWithItsTotal) {
    struct Case {
        int value;
        bool flag; // life: capped; wave: endless
        int other; // cap or total
        std::string life, wave;
    } cases[] = {
        {13, true, 20, "13/20", "13"},
        {13, false, 20, "13", "13/20"},
        {0, true, 10, "0/10", "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UIHUD::LifeText(c.value, c.flag, c.other), c.life);
        EXPECT_EQ(UIHUD::WaveText(c.value, c.flag, c.other), c.wave);
    }
}

struct Counters : HudScene {
    engine::GameObject* hud = nullptr;
    void Build(std::vector<int> rsc) {
        engine::GameObject* m = Obj("RscManager");
        m->AddComponent<ZORV::RscManager>()->rscList = std::move(rsc);
        hud = Obj("HUD");
        Item("ItemWave", hud);
        Obj("SpaceWave", hud);
        Item("ItemLife", hud);
        Obj("SpaceLife", hud);
        Item("ItemRsc", hud, true);
        Obj("SpaceRsc", hud);
        Item("ItemPerk", hud, true);
        hud->AddComponent<UIHUD>();
        Frames(1);
    }
    std::vector<std::string> ChildNames() const {
        std::vector<std::string> out;
        for (engine::GameObject* c : hud->children()) {
            out.push_back(c->name());
        }
        return out;
    }
};

TEST_F(Counters, OneCounterPerResourceClonedInOrderAfterTheFirst) {
    struct Case {
        std::vector<int> rsc;
        std::vector<std::string> order;
    } cases[] = {
        {{40}, {"ItemWave", "SpaceWave", "ItemLife", "SpaceLife", "ItemRsc", "SpaceRsc", "ItemPerk"}},
        {{40, 5, 7},
         {"ItemWave", "SpaceWave", "ItemLife", "SpaceLife", "ItemRsc", "ItemRsc1", "ItemRsc2", "SpaceRsc",
          "ItemPerk"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rsc.size());
        if (hud) {
            eng.world().ClearScene();
            eng.world().FlushDestroyed();
            ZORV::ResetGameStatics();
        }
        Build(c.rsc);
        EXPECT_EQ(ChildNames(), c.order);
        UIHUD* h = UIHUD::instance.get();
        ASSERT_NE(h, nullptr);
        ASSERT_EQ(h->rscItemList.size(), c.rsc.size());
        for (size_t i = 0; i < c.rsc.size(); ++i) {
            EXPECT_EQ(h->rscItemList[i].text(), std::to_string(c.rsc[i]));
            // Each clone has its own label and icon, not the first counter's.
            EXPECT_EQ(h->rscItemList[i].lbMain->gameObject().parent(), h->rscItemList[i].root());
            EXPECT_EQ(h->rscItemList[i].imgMain->sprite, "circle");
        }
        // Money moves: every counter follows its own value.
        std::vector<int> next = c.rsc;
        next[0] += 3;
        ZORV::ZORV::OnRscChanged(next);
        EXPECT_EQ(h->rscItemList[0].text(), std::to_string(c.rsc[0] + 3));
        // No perks on their own currency: the perk counter and the spacer before it are hidden.
        EXPECT_FALSE(hud->Find("ItemPerk")->activeSelf());
        EXPECT_FALSE(hud->Find("SpaceRsc")->activeSelf());
        EXPECT_TRUE(hud->Find("SpaceLife")->activeSelf());
    }
}

struct Buttons : HudScene {
    engine::GameObject* bar = nullptr;
    UIHUDButton* b = nullptr;
    void SetUp() override {
        bar = Obj("Buttons");
        for (const char* n : {"ButtonSpawn", "ButtonHelp", "ButtonFF", "ButtonMenu", "ButtonMode"}) {
            ButtonItem(n, bar);
        }
        engine::GameObject* pause = ButtonItem("ButtonPause", bar);
        Obj("play", pause);
        Obj("pause", pause);
        b = bar->AddComponent<UIHUDButton>();
        // These scenes have no camera rig: the mode button switches the HUD's own state at once, as it
        // does without the map switch command.
        savedSwitch = std::exchange(ZORV::HudHooks::sendSwitchMap, {});
        Frames(1);
    }
    void TearDown() override { ZORV::HudHooks::sendSwitchMap = std::move(savedSwitch); }
    std::function<void()> savedSwitch;
    bool PlayGlyph() const { return b->play->activeSelf(); }
    std::string FF() const { return b->buttonFF.text(); }
};

TEST_F(Buttons, FastForwardGoesToDoubleFromFrozenAndFromNormal) {
    struct Case {
        float from;
        double to;
        const char* label;
    } cases[] = {{0.01f, 2.0, "2x"}, {1.0f, 2.0, "2x"}, {2.0f, 1.0, "1x"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        engine::Time::SetTimeScale(c.from);
        b->OnFFButton();
        EXPECT_DOUBLE_EQ(engine::Time::timeScale(), c.to);
        EXPECT_EQ(FF(), c.label);
    }
}

TEST_F(Buttons, FreezeKeepsTheRunningSpeedAndNeverStaysFrozen) {
    engine::Time::SetTimeScale(2.0);
    UIHUDButton::set_pause_mode();
    EXPECT_NEAR(engine::Time::timeScale(), GameControl::pause_time_scale, 1e-6);
    Frames(1);
    EXPECT_TRUE(PlayGlyph());
    UIHUDButton::set_play_mode();
    EXPECT_DOUBLE_EQ(engine::Time::timeScale(), 2.0);
    Frames(1);
    EXPECT_FALSE(PlayGlyph());
    // Frozen twice: the second freeze keeps the frozen speed, so resuming falls back to normal.
    UIHUDButton::set_pause_mode();
    UIHUDButton::set_pause_mode();
    UIHUDButton::set_play_mode();
    EXPECT_DOUBLE_EQ(engine::Time::timeScale(), GameControl::slow_time_scale);
}

TEST_F(Buttons, PauseButtonFreezesAndResumesAtTheSpeedItInterrupted) {
    b->OnFFButton();
    ASSERT_DOUBLE_EQ(engine::Time::timeScale(), 2.0);
    b->OnPauseButton();
    Frames(1);
    EXPECT_LT(engine::Time::timeScale(), 0.1);
    EXPECT_TRUE(PlayGlyph());
    b->OnPauseButton();
    Frames(1);
    EXPECT_DOUBLE_EQ(engine::Time::timeScale(), 2.0);
    EXPECT_EQ(FF(), "2x");
    EXPECT_FALSE(PlayGlyph());
    // In a lesson the button does nothing at all.
    GameControl::is_in_tutorial_mode = true;
    b->OnPauseButton();
    EXPECT_DOUBLE_EQ(engine::Time::timeScale(), 2.0);
}

TEST_F(Buttons, HelpSlidesInAcceleratingAndRestsAtTheFirstStepPastItsMark) {
    UIHUDButton::button_help_activate();
    auto* rt = b->buttonHelp.root()->GetComponent<engine::RectTransform>();
    EXPECT_FLOAT_EQ(rt->anchoredPosition.x, 163);
    EXPECT_EQ(b->buttonHelp.text(), "How to play  ?  ");
    std::vector<float> xs{rt->anchoredPosition.x};
    for (int i = 0; i < 80; ++i) {
        Frames(1);
        xs.push_back(rt->anchoredPosition.x);
    }
    // Each step is 0.334 longer than the one before, until the first position at or past -74.
    size_t rest = 0;
    while (rest < xs.size() && xs[rest] > -74) {
        ++rest;
    }
    ASSERT_LT(rest, xs.size());
    ASSERT_GT(rest, 2u);
    for (size_t i = 2; i <= rest; ++i) {
        EXPECT_NEAR((xs[i - 1] - xs[i]) - (xs[i - 2] - xs[i - 1]), 0.334f, 1e-3) << i;
    }
    for (size_t i = rest; i < xs.size(); ++i) {
        EXPECT_FLOAT_EQ(xs[i], xs[rest]);
    }
    EXPECT_FLOAT_EQ(b->dd, 0);
}

TEST_F(Buttons, MenuAndModeAreRefusedDuringALesson) {
    GameControl::is_in_tutorial_mode = true;
    GameControl::tutorial_step = 1;
    std::vector<std::string> popups;
    ZORV::Subscription<const std::string&, bool, bool> sub;
    sub.Set(ZORV::ZORV::onPopupMessageE, [&](const std::string& m, bool, bool) { popups.push_back(m); });
    b->OnMenuButton();
    b->OnModeButton();
    b->OnFFButton();
    ASSERT_EQ(popups.size(), 3u);
    for (const std::string& m : popups) {
        EXPECT_EQ(m, std::string(text_localization::onboarding_ongoing));
    }
    EXPECT_TRUE(UIHUDButton::is_in_towers_mode);
    // Step 3 lets the switch through, once.
    GameControl::tutorial_step = 3;
    b->OnModeButton();
    EXPECT_FALSE(UIHUDButton::is_in_towers_mode);
    b->OnModeButton();
    EXPECT_FALSE(UIHUDButton::is_in_towers_mode);
}

struct Keys : Buttons {
    ZORV::PlayerCommands runner;
    void Press(engine::Key k) {
        engine::InputEvent e;
        e.type = engine::InputEventType::KeyDown;
        e.key = k;
        eng.QueueInput(e);
        Step();
        e.type = engine::InputEventType::KeyUp;
        eng.QueueInput(e);
    }
    void Type(const char* text) {
        engine::InputEvent e;
        e.type = engine::InputEventType::Text;
        e.text = text;
        eng.QueueInput(e);
        Step();
    }
    void Step() {
        runner.BeginFrame(eng);
        eng.Frame(eng.world().clock().SimulatedFrameTime());
        runner.BeginFrame(eng); // what the frame queued is carried out
        eng.Frame(eng.world().clock().SimulatedFrameTime());
    }
};

TEST_F(Keys, KeysPressTheButtonsAndTheClickControlLeavesThemAlone) {
    // The click control of window play sits in the same scene: each key must still send once.
    eng.world().CreateObject("ClickBuild")->AddComponent<ZORV::ClickBuild>();
    EXPECT_TRUE(ZORV::ClickBuild::hudOwnsGameKeys);
    int menus = 0;
    ZORV::HudHooks::showPauseScreen = [&] { ++menus; };
    struct Case {
        const char* name;
        std::function<void()> press;
        std::vector<ZORV::CommandAction> sent;
        double scale;
    };
    using A = ZORV::CommandAction;
    const Case cases[] = {
        {"F", [&] { Press(engine::Key::F); }, {A::Speed}, 2.0},
        {"P", [&] { Press(engine::Key::P); }, {A::Pause}, GameControl::pause_time_scale},
        // Resuming from fast: back to normal, then the speed the freeze interrupted.
        {"Space", [&] { Press(engine::Key::Space); }, {A::Pause, A::Speed}, 2.0},
        {"N", [&] { Type("n"); }, {A::NextWave}, 2.0},
        {"Esc", [&] { Press(engine::Key::Escape); }, {}, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = runner.done().size();
        c.press();
        std::vector<A> sent;
        for (size_t i = before; i < runner.done().size(); ++i) {
            sent.push_back(runner.done()[i].command.action);
        }
        EXPECT_EQ(sent, c.sent);
        EXPECT_NEAR(engine::Time::timeScale(), c.scale, 1e-6);
    }
    EXPECT_EQ(menus, 1);
    // Tab switches maps only where the level has an enemy side, that is once the switch is shown.
    Press(engine::Key::Tab);
    EXPECT_TRUE(UIHUDButton::is_in_towers_mode);
    ZORV::WaveHooks::ShowModeButton();
    Press(engine::Key::Tab);
    EXPECT_FALSE(UIHUDButton::is_in_towers_mode);
    ZORV::HudHooks::showPauseScreen = {};
    bar->SetActive(false);
    EXPECT_FALSE(ZORV::ClickBuild::hudOwnsGameKeys);
}

} // namespace
