// The popup message and its timing, the bars over units and the floating texts, and the lost-life
// effects of the heart panel in the level scene.
#include <gtest/gtest.h>

#include <vector>

#include "core/catalogue_check.h"
#include "core/game_control.h"
#include "core/text_localization.h"
#include "core/zorv.h"
#include "economy/tower_manager.h"
#include "hud_fixture.h"
#include "screens/hud_item.h"
#include "screens/player_panel.h"
#include "screens/ui_hud.h"
#include "screens/ui_message.h"
#include "screens/ui_overlay.h"
#include "units/unit_creep.h"
#include "units/unit_fixture.h"
#include "units/unit_tower.h"

namespace {

using hud_test::HudScene;
using ZORV::UIMessage;

// Sets up a root with a single child named Message. The child is made before UIMessage is added,
// and one frame runs after, so msgList has its entry 0 by the time a test body reads it.
struct Message : HudScene {
    UIMessage* m = nullptr;
    void SetUp() override {
        engine::GameObject* root = Obj("UIMessage");
        Item("Message", root);
        m = root->AddComponent<UIMessage>();
        Frames(1);
    }
};

TEST_F(Message, ANewMessageTakesOverTheItemWithTheDelayItStartedWith) {
    // The text carries both languages in one string. ShownText is expected to hold just the
    // English part, so the language in force here has to be English.
    ZORV::ZORV::PopupMessage("[ru]А[/ru][en]A[/en]");
    Frames(1);
    EXPECT_TRUE(m->Showing());
    EXPECT_EQ(m->ShownText(), "A");
    Seconds(0.3);
    // A long report replaces it; the first message's fade-out must not cut the report short.
    ZORV::ZORV::PopupMessageLongEnemyActions("[ru]Б[/ru][en]B[/en]");
    // Read with no frame in between, so the new text has to be in place when the call returns.
    EXPECT_EQ(m->ShownText(), "B");
    // The next message's delay is set before it is shown; the report keeps its own.
    ZORV::UIMessageDelay::msg_delay = 0.5f;
    // With the new delay an ordinary message would last 0.1 + 0.5 + 0.25 = 0.85 s. A report that
    // read the shared static again while running would be gone long before five seconds are over.
    Seconds(5.0);
    EXPECT_TRUE(m->Showing());
    EXPECT_EQ(m->ShownText(), "B");
    // An ordinary message pops for 0.1 s, stays 0.5 s and fades over 0.25 s.
    ZORV::ZORV::PopupMessage("[ru]В[/ru][en]C[/en]");
    // At 0.8 s the message is inside its fade, which runs from 0.6 s to 0.85 s, and still counts
    // as showing. The next 0.2 s brings it to 1.0 s, past the end.
    Seconds(0.8);
    EXPECT_TRUE(m->Showing());
    Seconds(0.2);
    EXPECT_FALSE(m->Showing());
}

TEST_F(Message, RefusalsShowInThePlayersLanguageWithMarkupRenderedAndPlainInTheLog) {
    ZORV::SetCurrentLanguage(ZORV::Language::Russian);
    std::vector<std::string> logged;
    // The log level and the sink belong to the whole process, so both are put back below;
    // otherwise later tests would log through this one.
    const engine::LogLevel level = engine::GetLogLevel();
    engine::SetLogLevel(engine::LogLevel::Info);
    // The callback captures nothing and reaches the vector through its user pointer. It must
    // therefore be removed before logged goes out of scope.
    engine::SetLogSink(
        [](engine::LogLevel, std::string_view t, void* u) {
            static_cast<std::vector<std::string>*>(u)->emplace_back(t);
        },
        &logged);
    ZORV::GameControl::InvalidAction(std::string(text_localization::invalid_pb));
    engine::SetLogSink(nullptr, nullptr);
    engine::SetLogLevel(level);
    const engine::Text* label = m->msgList.at(0).label.get();
    ASSERT_NE(label, nullptr);
    std::string shown;
    bool red = false;
    // Markup splits the label into runs with their own styles, so the sentence is put together
    // again from the pieces before it is compared.
    for (const engine::TextRun& r : label->runs()) {
        shown += r.text;
        // The comparison is exact: the cross needs a run of its own, without the space after it,
        // and that run must be red. A sentence coloured as a whole would not pass.
        red = red || (r.text == "✖" && r.style.color.r > 0.9f && r.style.color.g < 0.1f);
    }
    EXPECT_EQ(shown, "✖ Невозможно здесь построить");
    EXPECT_TRUE(red);
    bool plain = false;
    for (const std::string& l : logged) {
        // Prefix and sentence must stand in the same log line. Other lines may be logged too, but
        // none of them may carry a colour tag.
        plain = plain || l.find("message: ✖ Невозможно здесь построить") != std::string::npos;
        EXPECT_EQ(l.find("<color"), std::string::npos) << l;
    }
    EXPECT_TRUE(plain);
}

TEST_F(Message, HideClearsTheTextAndTheWatchButton) {
    engine::GameObject* watch = ButtonItem("Button", m->msgList.at(0).rootObj.get());
    ZORV::ZORV::PopupMessageLongEnemyActions("[ru]Б[/ru][en]B[/en]");
    // The button has to be active while the report shows, or finding it inactive after hide would
    // prove nothing.
    EXPECT_TRUE(watch->activeSelf());
    // hide is static and is given no message object. The text and the button are checked straight
    // after it, so neither may wait for the next frame.
    UIMessage::hide();
    EXPECT_EQ(m->ShownText(), "");
    EXPECT_FALSE(watch->activeSelf());
}

// Two separate reasons show the bar. A hurt unit has one even behind a full shield (4/10 with
// 10/10). At full hit points the shield must lie strictly between nothing and full: 5/10 shows the
// bar, 0/10 and 10/10 do not.
TEST(OverlayRules, BarShowsWhenHurtOrTheShieldIsPartlyDown) {
    struct Case {
        float hp, fullHP, sh, fullSH;
        bool visible;
    } cases[] = {
        {10, 10, 0, 0, false},  // full, no shield
        {10, 10, 5, 10, true},  // full, half a shield
        {10, 10, 10, 10, false}, // full, full shield
        {10, 10, 0, 10, false}, // full, shield down to nothing
        {4, 10, 10, 10, true},  // hurt
        {4, 0, 0, 0, true},     // no full value: counts as empty
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZORV::HPBarVisible(c.hp, c.fullHP, c.sh, c.fullSH), c.visible)
            << c.hp << "/" << c.fullHP << " " << c.sh << "/" << c.fullSH;
    }
}

// The argument is the time left, not the time passed. From 0.25 s down the alpha is left / 0.25,
// so 0.2 s gives 0.8 and 0.1 s gives 0.4; above that it is held at 1 instead of growing to 2 at
// 0.5 s.
TEST(OverlayRules, FloatingTextIsFullFor025SecondsThenFadesLinearly) {
    struct Case {
        float left, alpha;
    } cases[] = {{0.5f, 1}, {0.26f, 1}, {0.25f, 1}, {0.2f, 0.8f}, {0.1f, 0.4f}, {0.0f, 0}};
    for (const Case& c : cases) {
        EXPECT_NEAR(ZORV::TextOverlayAlpha(c.left), c.alpha, 1e-5) << c.left;
    }
}

struct Overlays : HudScene {
    // The hit points must be above zero: a unit at zero counts as dead and loses its bar on the
    // next frame.
    unit_test::TestUnit* Unit(const std::string& name) {
        engine::GameObject* o = eng.world().CreateObject(name);
        auto* u = o->AddComponent<unit_test::TestUnit>();
        u->hp = 5;
        return u;
    }
};

TEST_F(Overlays, TheThirtyFirstUnitGetsANewBarAndFreedBarsAreReused) {
    engine::GameObject* root = Obj("OverlayHP");
    engine::GameObject* item = Obj("Item", root);
    item->AddComponent<engine::Slider>();
    for (const char* n : {"Back", "Fill", "Shield"}) {
        Obj(n, item);
    }
    item->Find("Shield")->AddComponent<engine::Slider>();
    // The template needs its children and its shield slider before this line. The pool is checked
    // for 30 items right after, with no frame run, so it is filled while the component is being
    // added.
    auto* hp = root->AddComponent<ZORV::UIOverlayHP>();
    ASSERT_EQ(hp->pool.overlayItemList.size(), 30u);
    std::vector<unit_test::TestUnit*> units;
    for (int i = 0; i < 31; ++i) {
        units.push_back(Unit("u" + std::to_string(i)));
        // No frame runs inside the loop and no unit dies, so the first thirty units hold the
        // thirty ready bars and the last one finds none free.
        ZORV::ZORV::OnNewUnit(units.back());
    }
    ASSERT_EQ(hp->pool.overlayItemList.size(), 31u);
    EXPECT_EQ(hp->pool.overlayItemList[30].unit.get(), units[30]);
    // Thirty-one children for thirty-one bars: the template is itself one of the bars, otherwise
    // the root would have thirty-two.
    EXPECT_EQ(root->childCount(), 31u);
    // Each bar has its own shield slider, not the template's.
    EXPECT_NE(hp->pool.overlayItemList[30].sliderSH.get(), hp->pool.overlayItemList[0].sliderSH.get());
    // The inequality above would also hold if the new bar had no shield slider at all, so null is
    // ruled out separately.
    EXPECT_NE(hp->pool.overlayItemList[30].sliderSH.get(), nullptr);
    // A dead unit frees its bar for the next one.
    units[3]->hp = 0;
    // Setting hp does not touch the bar; it is the frame's update that notices the dead unit and
    // lets go of it.
    Frames(1);
    EXPECT_EQ(hp->pool.overlayItemList[3].unit.get(), nullptr);
    unit_test::TestUnit* next = Unit("next");
    ZORV::ZORV::OnNewUnit(next);
    // The freed place in the middle of the list is taken again, and the size below stays 31
    // instead of growing to 32.
    EXPECT_EQ(hp->pool.overlayItemList[3].unit.get(), next);
    EXPECT_EQ(hp->pool.overlayItemList.size(), 31u);
}

TEST_F(Overlays, ConstructionBarFollowsTheBuildAndIsFreedWhenTheTowerIsGone) {
    engine::GameObject* root = Obj("OverlayConstruct");
    engine::GameObject* item = Obj("Item", root);
    item->AddComponent<engine::Slider>();
    Obj("Fill", item);
    auto* bars = root->AddComponent<ZORV::UIOverlayConstruct>();
    ASSERT_EQ(bars->pool.overlayItemList.size(), 2u);
    engine::GameObject* to = eng.world().CreateObject("Tower");
    auto* tower = to->AddComponent<ZORV::UnitTower>();
    tower->constructDuration = 2;
    // Of 2 s of building 1.5 s remain, so 0.5 s is done and the slider should stand at 0.5 / 2 =
    // 0.25. The bar fills with the work done, not with the time left.
    tower->constructRemained = 1.5f;
    ZORV::ZORV::OnTowerConstructing(tower);
    // The reference is used up to the end of the test, which relies on the list not growing
    // meanwhile; the last check confirms that it still holds two items.
    ZORV::UIConstructOverlayItem& bar = bars->pool.overlayItemList[0];
    EXPECT_TRUE(bar.active());
    EXPECT_NEAR(bar.slider->value, 0.25f, 1e-5);
    // Sold and gone: the bar hides and the next tower may take it.
    eng.world().Destroy(to);
    Frames(1);
    EXPECT_FALSE(bar.active());
    engine::GameObject* other = eng.world().CreateObject("Other");
    auto* t2 = other->AddComponent<ZORV::UnitTower>();
    // Remaining time equal to the duration means a build that has only just begun, which is enough
    // to claim a bar.
    t2->constructDuration = t2->constructRemained = 1;
    ZORV::ZORV::OnTowerConstructing(t2);
    EXPECT_EQ(bar.tower.get(), t2);
    EXPECT_EQ(bars->pool.overlayItemList.size(), 2u);
}

TEST_F(Overlays, AKilledEnemyUnitFloatsItsRewardAndNoOtherEndDoes) {
    engine::GameObject* hpRoot = Obj("OverlayHP");
    Obj("Item", hpRoot)->AddComponent<engine::Slider>();
    hpRoot->AddComponent<ZORV::UIOverlayHP>();
    engine::GameObject* textRoot = Obj("OverlayText");
    Item("Item", textRoot);
    auto* texts = textRoot->AddComponent<ZORV::UIOverlayText>();
    Frames(1);
    struct Case {
        const char* name;
        bool killed; // else it arrived: taken back with its hit points left
        const char* shown;
    } cases[] = {
        {"Creep_orange", true, "<color=#f2c94cff>+5</color>"},
        {"Creep_blue", true, nullptr},   // its reward goes to the enemy
        {"Creep_orange", false, nullptr}, // reached the base
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.killed ? " killed" : " arrived"));
        engine::GameObject* o = eng.world().CreateObject(c.name);
        auto* creep = o->AddComponent<ZORV::UnitCreep>();
        // Hit points above zero at the end are what mark an arrival, so the unit starts with some
        // and only the killed cases clear them.
        creep->hp = 3;
        creep->rscGainOnDestroyed = {5};
        ZORV::ZORV::OnNewUnit(creep);
        if (c.killed) {
            creep->hp = 0;
        }
        // Both ends look alike from outside: the object is switched off. Only the hit points tell
        // a kill from an arrival, so they have to be zeroed before this line.
        o->SetActive(false);
        Frames(1);
        std::vector<std::string> shown;
        // Collects the active texts instead of looking for one, so a reward floated twice fails as
        // well as a missing one.
        for (ZORV::UITextOverlayItem& item : texts->pool.overlayItemList) {
            if (item.active()) {
                shown.push_back(item.label->text);
            }
        }
        EXPECT_EQ(shown, c.shown ? std::vector<std::string>{c.shown} : std::vector<std::string>{});
        // The pool is shared by the cases. A text still active here would be counted as the next
        // case's.
        Seconds(0.6); // the text has faded
    }
}

// The level scene's heart: a lost life at each speed, with and without the player's base.
struct Heart : HudScene {
    // The ASSERT macros return from the function they stand in, so a failure here ends Load but
    // not the test that called it.
    void Load() {
        ASSERT_EQ(ZORV::CheckRequiredCatalogues(), "");
        ZORV::GameControl::SetStartLevelOverride(2);
        ASSERT_TRUE(eng.LoadScene("Level"));
        Seconds(0.5);
    }
};

TEST_F(Heart, StartShowsTheCurrentLifeWithItsCap) {
    ASSERT_EQ(ZORV::CheckRequiredCatalogues(), "");
    ZORV::GameControl::SetStartLevelOverride(2);
    // Load is not used in this test: the half second it plays would run the HUD's start before the
    // life could be changed.
    ASSERT_TRUE(eng.LoadScene("Level"));
    // Before the HUD's start: a life other than the nominal 20.
    ZORV::GameControl::instance->life = 13;
    Frames(1);
    EXPECT_EQ(ZORV::UIHUD::instance->lifeItem.text(), "13/20");
}

TEST_F(Heart, LostLifeHitsTheBaseFlashesAndDrainsExceptAtDoubleSpeed) {
    struct Case {
        const char* name;
        bool fast;
        bool withBase;
        bool animates, flashes;
    } cases[] = {
        {"normal", false, true, true, true},
        {"fast", true, true, false, false},
        {"no base", false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one engine, so the game's statics are cleared before the scene is loaded
        // again and the lives lost in one case do not carry over.
        ZORV::ResetGameStatics();
        Load();
        ZORV::UnitTower* base = nullptr;
        for (ZORV::UnitTower* t : ZORV::TowerManager::GetActiveTowerList()) {
            if (t->unitName.find("Player Base") != std::string::npos) {
                base = t;
            }
        }
        ASSERT_NE(base, nullptr);
        ZORV::player_panel* panel = ZORV::player_panel::instance.get();
        ASSERT_NE(panel, nullptr);
        if (!c.withBase) {
            // Both steps are needed to take the base away. The new name keeps a search by name
            // from finding the tower, and clearing the pointer drops the one the panel already
            // holds.
            base->unitName = "[en]Depot[/en][ru]Склад[/ru]";
            panel->player_base = nullptr;
        }
        const float hpBefore = base->hp;
        const int lifeBefore = ZORV::GameControl::GetCurrentLife();
        // The quick speed falls a little with every tower standing.
        engine::Time::SetTimeScale(c.fast ? ZORV::GameControl::quick_time_scale : 1.0);
        // The checks below run before the next frame, so the life, the base's hit points and the
        // flash all have to change inside this call. At double speed only the effects are left
        // out: the life and the base's hit point are still lost.
        ZORV::GameControl::LostLife(1);
        EXPECT_EQ(ZORV::GameControl::GetCurrentLife(), lifeBefore - 1);
        EXPECT_FLOAT_EQ(base->hp, c.withBase ? hpBefore - 1 : hpBefore);
        EXPECT_EQ(panel->is_life_animation_needed, c.animates);
        EXPECT_EQ(ZORV::dmg_scr::instance->gameObject().activeSelf(), c.flashes);
        // Back to normal speed in each case, so the frames and seconds below mean the same game
        // time in all three.
        engine::Time::SetTimeScale(1.0);
        // 17 frames of delay, then the heart drains from 2.6 times its size back to 1.
        Frames(18);
        const engine::Image* img = panel->life_img.get();
        ASSERT_NE(img, nullptr);
        if (c.animates) {
            // Frame 18 is the first step of the drain and takes 0.025 off a full heart. The size
            // follows the fill: 1 + 1.6 × 0.975 = 2.56.
            EXPECT_NEAR(img->fillAmount, 0.975f, 1e-4);
            EXPECT_NEAR(img->transform().localScale().x, 1 + 1.6f * 0.975f, 1e-4);
        } else {
            EXPECT_FLOAT_EQ(img->transform().localScale().x, 1);
        }
        Seconds(1.0);
        EXPECT_FALSE(ZORV::dmg_scr::instance->gameObject().activeSelf());
    }
}

} // namespace
