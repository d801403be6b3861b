// The tower panel on a built tower: a tap upgrades and a hold only previews, a sale waits for the
// dialog's yes and refunds the owner, the priority button cycles the five modes, and the card preview
// shows no buttons.
#include <gtest/gtest.h>

#include "core/localized_text.h"
#include "panel_fixture.h"
#include "platform/sdl/sdl_text.h"
#include "ui/player_command.h"

namespace panel_test {
namespace {

using ZORV::UITowerSelect;

// One press on the upgrade button. The clock scale and the real holding time are separate so the
// cases can show which clock decides: 0.5 s held at scale 0.01 is only 0.005 s of game time, yet
// it must count as a hold.
struct PressCase {
    const char* name;
    double timeScale;
    double heldReal; // seconds of real time between press and release
    bool upgrades;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PressCase; failure output then shows the case name instead of raw bytes.
void PrintTo(const PressCase& c, std::ostream* os) {
    *os << c.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one PanelTest already has.
struct UpgradePressTest : PanelTest, ::testing::WithParamInterface<PressCase> {};

TEST_P(UpgradePressTest, TapUpgradesHoldOnlyPreviews) {
    const PressCase& c = GetParam();
    GunScene();
    UITowerSelect::Show(gun);
    Frames(1);
    ASSERT_TRUE(panel->showing);
    ASSERT_TRUE(UpgradeButton(0)->activeInHierarchy());
    EXPECT_EQ(panel->upgradeButtons[0].lbMain->text, "40");
    const std::string current = panel->lbTowerDesp->text;
    engine::Time::SetTimeScale(c.timeScale);

    panel->OnUpgradeButtonDown(UpgradeButton(0), -1);
    HoldFor(c.heldReal);
    // While held the next level shows, in green.
    EXPECT_NE(panel->lbTowerDesp->text.find("<color=#00ff00ff><b>7</b></color>"), std::string::npos)
        << panel->lbTowerDesp->text;
    panel->OnUpgradeButtonUp(UpgradeButton(0), -1);

    EXPECT_EQ(gun->is_upgrade_in_progress, c.upgrades);
    // The price is taken when the upgrade starts, not when it finishes: 200 - 50 - 40 = 110 while
    // the work is still in progress.
    EXPECT_EQ(Money(), c.upgrades ? 200 - 50 - 40 : 150);
    EXPECT_EQ(panel->showing, !c.upgrades) << "a tap closes the panel, a hold leaves it open";
    if (!c.upgrades) {
        EXPECT_EQ(panel->lbTowerDesp->text, current) << "the current level again after the hold";
    }
}

// The limit is in real time at each scale: 0.2 s is a tap, and 0.3 s at double speed is a hold. By
// game time the fast tap would last 0.4 s and the paused hold 0.005 s. The names spell numbers
// with underscores because GoogleTest accepts only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Presses, UpgradePressTest,
                         ::testing::Values(PressCase{"tap_0_2s", 1, 0.2, true},
                                           PressCase{"hold_0_5s", 1, 0.5, false},
                                           PressCase{"fast_tap_0_2s", 2, 0.2, true},
                                           PressCase{"fast_hold_0_3s", 2, 0.3, false},
                                           PressCase{"paused_tap_0_2s", 0.01, 0.2, true},
                                           PressCase{"paused_hold_0_5s", 0.01, 0.5, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PanelTest, TapWithoutTheMoneyRefusesAndChangesNothing) {
    GunScene(200);
    ZORV::RscManager::GetResourceList()->at(0) = 30;
    UITowerSelect::Show(gun);
    panel->OnUpgradeButtonDown(UpgradeButton(0), -1);
    HoldFor(0.1);
    panel->OnUpgradeButtonUp(UpgradeButton(0), -1);
    EXPECT_FALSE(gun->is_upgrade_in_progress);
    EXPECT_EQ(gun->level, 0);
    EXPECT_EQ(Money(), 30);
    EXPECT_EQ(Messages(text_localization::insuffiecent_res), 1);
    // A refused tap still closes the panel, as an accepted one does; a hold is what keeps it open.
    EXPECT_FALSE(panel->showing);
}

TEST_F(PanelTest, PressDuringConstructionSaysSoAndDoesNothing) {
    GunScene(300);
    UnitTower* fresh = TowerManager::BuildTower(protos[0], platform, 6, true).tower;
    ASSERT_TRUE(fresh);
    // Three frames leave the tower unfinished; GunScene gives its own gun 100 frames to complete.
    Frames(3);
    UITowerSelect::Show(fresh);
    panel->OnUpgradeButtonDown(UpgradeButton(0), -1);
    panel->OnUpgradeButtonUp(UpgradeButton(0), -1);
    EXPECT_EQ(Messages(text_localization::build_in_progress), 1);
    EXPECT_FALSE(fresh->is_upgrade_in_progress);
    EXPECT_EQ(Money(), 300 - 50 - 50);
}

TEST_F(PanelTest, SaleWaitsForYesAndRefundsTheOwner) {
    GunScene();
    UITowerSelect::Show(gun);
    Frames(1);
    ASSERT_TRUE(panel->buttonSell.rootObj->activeInHierarchy());
    EXPECT_EQ(panel->buttonSell.lbMain->text, "25");

    // A held press asks nothing: 0.5 s of game time.
    panel->OnSellButtonDown(panel->buttonSell.rootObj.get(), -1);
    HoldFor(0.5);
    panel->OnSellButtonUp(panel->buttonSell.rootObj.get(), -1);
    EXPECT_TRUE(questions.empty());

    panel->OnSellButtonDown(panel->buttonSell.rootObj.get(), -1);
    HoldFor(0.1);
    panel->OnSellButtonUp(panel->buttonSell.rootObj.get(), -1);
    ASSERT_EQ(questions.size(), 1u);
    // This reference points into the vector. The second question is pushed into the same vector
    // and may move its elements, so q must not be read after that; the later answer goes through
    // questions[1].
    const ZORV::ConfirmQuestion& q = questions[0];
    EXPECT_EQ(q.title, text_localization::sell_filter_title);
    EXPECT_EQ(q.yes, text_localization::sell_filter_like);
    EXPECT_EQ(q.no, text_localization::sell_filter_unlike);
    EXPECT_TRUE(q.resumeOnClose);
    Frames(100);
    EXPECT_FALSE(gun->is_selling) << "nothing sold before the answer";
    EXPECT_EQ(Money(), 150);

    // The no answer may come without a callback, so it is tested first; yes must have one and is
    // called below without a check.
    if (q.onNo) {
        q.onNo();
    }
    Frames(100);
    EXPECT_FALSE(gun->is_selling) << "no keeps the tower";

    // Ask again and say yes.
    panel->OnSellButtonDown(panel->buttonSell.rootObj.get(), -1);
    panel->OnSellButtonUp(panel->buttonSell.rootObj.get(), -1);
    ASSERT_EQ(questions.size(), 2u);
    questions[1].onYes();
    // Checked before any frame runs, so the answer itself has to close the panel. The tower's node
    // and the refund are read after 100 more frames, which let the sale complete.
    EXPECT_FALSE(panel->showing);
    Frames(100);
    EXPECT_EQ(ZORV::TowerAt({platform, 12}), nullptr);
    EXPECT_EQ(Money(), 150 + 25);
}

// A sale's tap is measured in game time: at twice the speed 0.2 real seconds is already a hold, and while
// paused even a long press is a tap.
TEST_F(PanelTest, SellTapLimitIsInGameTime) {
    GunScene();
    struct Case {
        double timeScale, heldReal;
        bool asks;
    };
    // Scale times real seconds gives the game time: 0.2 and 2 * 0.1 = 0.2 ask, 0.3 and 2 * 0.2 =
    // 0.4 do not, and 0.01 * 2.0 = 0.02 asks. The limit therefore lies between 0.2 and 0.3 s.
    for (Case c : {Case{1, 0.2, true}, Case{1, 0.3, false}, Case{2, 0.2, false}, Case{2, 0.1, true},
                   Case{0.01, 2.0, true}}) {
        SCOPED_TRACE(testing::Message() << "x" << c.timeScale << " held " << c.heldReal << " s");
        // The hook appends, so an earlier case's question would be counted again without this.
        questions.clear();
        engine::Time::SetTimeScale(1);
        UITowerSelect::Show(gun);
        engine::Time::SetTimeScale(c.timeScale);
        panel->OnSellButtonDown(panel->buttonSell.rootObj.get(), -1);
        HoldFor(c.heldReal);
        panel->OnSellButtonUp(panel->buttonSell.rootObj.get(), -1);
        EXPECT_EQ(questions.size(), c.asks ? 1u : 0u);
    }
    engine::Time::SetTimeScale(1);
    EXPECT_FALSE(gun->is_selling) << "no answer, no sale";
}

TEST_F(PanelTest, BasesAndEnemyTowersShowNoSellButton) {
    GunScene();
    UnitTower* enemy = TowerManager::BuildTower(protos[2], platform, 6, false).tower;
    UnitTower* base = TowerManager::BuildTower(protos[0], platform, 8, false).tower;
    ASSERT_TRUE(enemy && base);
    // The tower comes from the same prototype as the sellable gun, price included. Its object name
    // is what marks it as a base to the panel.
    base->gameObject().SetName("Tower_Block_base");
    Frames(100);
    for (UnitTower* t : {enemy, base}) {
        SCOPED_TRACE(t->gameObject().name());
        UITowerSelect::Show(t);
        Frames(1);
        EXPECT_TRUE(panel->showing);
        // activeSelf reads the button's own switch. activeInHierarchy would also be false when a
        // parent is hidden, and could mask a button left on.
        EXPECT_FALSE(panel->buttonSell.rootObj->activeSelf());
    }
    // The enemy's tower has no priority button either, and no upgrade button to tap.
    UITowerSelect::Show(enemy);
    EXPECT_FALSE(panel->targetModeObj->activeSelf());
    EXPECT_FALSE(UpgradeButton(0)->activeSelf());
}

TEST_F(PanelTest, PriorityButtonCyclesBackAfterFivePresses) {
    GunScene();
    UITowerSelect::Show(gun);
    Frames(1);
    ASSERT_TRUE(panel->targetModeObj->activeInHierarchy());
    const auto caption = [&] { return panel->buttonTargetMode.lbMain->text; };
    const std::string first = caption();
    EXPECT_EQ(first, text_localization::get_locale(text_localization::nearest_to_base));
    std::vector<std::string> seen;
    for (int i = 1; i <= 5; ++i) {
        panel->OnTargetModeButton(panel->buttonTargetMode.rootObj.get(), -1);
        Frames(1);
        // Modes run 1, 2, 3, 4 and back to 0, so seen[i - 1] holds the caption of mode i % 5:
        // seen[3] is mode 4 and seen[4] is mode 0 again.
        EXPECT_EQ(int(gun->targetMode), i % 5);
        seen.push_back(caption());
    }
    EXPECT_EQ(seen.back(), first);
    EXPECT_EQ(seen[0], text_localization::get_locale(text_localization::nearest));
    EXPECT_EQ(seen[3], text_localization::get_locale(text_localization::rnd));
}

TEST_F(PanelTest, CardPreviewShowsTheTowerWithoutButtons) {
    GunScene();
    UITowerSelect::Show(protos[1], /*with_buttons=*/false);
    Frames(1);
    EXPECT_TRUE(panel->showing);
    EXPECT_EQ(panel->lbTowerName->text, "Mine");
    EXPECT_FALSE(UpgradeButton(0)->activeSelf());
    EXPECT_FALSE(panel->buttonSell.rootObj->activeSelf());
    EXPECT_FALSE(panel->targetModeObj->activeSelf());
    EXPECT_FALSE(panel->hint_upgrade->gameObject().activeSelf());
    UITowerSelect::Hide(true);
    EXPECT_FALSE(panel->showing);
    EXPECT_FALSE(panel->gameObject().activeSelf());
}

TEST_F(PanelTest, MapPressesReachThePanelThroughTheHooks) {
    GunScene();
    // PanelTest itself only clears these hooks, in its destructor, so they must have been bound by
    // the time Panel() has added and settled the component.
    ASSERT_TRUE(ZORV::UIHooks::show_tower_panel);
    ZORV::UIHooks::show_tower_panel(gun);
    EXPECT_TRUE(panel->showing);
    EXPECT_EQ(panel->sTower.get(), gun);
    ZORV::UIHooks::hide_tower_panel(true);
    EXPECT_FALSE(panel->showing);
}

TEST_F(PanelTest, SoldTowerClosesTheOpenPanel) {
    GunScene();
    UITowerSelect::Show(gun);
    // Sells past the button and the dialog, so the panel gets no answer to react to and still has
    // to close once its tower is gone.
    gun->Sell();
    Frames(100);
    ASSERT_EQ(ZORV::TowerAt({platform, 12}), nullptr);
    EXPECT_FALSE(panel->showing);
}

// The panel stays at the right edge, clear of the middle third of the screen, with every line of the
// longest texts inside it, from 800x600 to 2560x1440 and on a 19.5:9 phone, in Russian, measured with the
// game's real font faces.
TEST_F(PanelTest, FitsTheScreenEdgeAtEveryShape) {
    engine::GlyphCache fonts(ZORV_SOURCE_DIR "/data");
    ASSERT_TRUE(fonts.ok());
    // The measurer is a raw pointer to a local. restore is declared after fonts and so destroyed
    // before it, which clears the pointer while the cache still exists, also when an ASSERT leaves
    // the test early.
    engine::SetTextMeasurer(&fonts);
    struct Restore {
        ~Restore() { engine::SetTextMeasurer(nullptr); }
    } restore;
    GunScene();
    ZORV::SetCurrentLanguage(ZORV::Language::Russian);
    gun->desp = "[ru]Скорострельная пушка ближнего боя, хороша против лёгких машин[/ru][en]Gun[/en]";
    struct Shape {
        int w, h;
    };
    const std::pair<int, int> saved{engine::Screen::width, engine::Screen::height};
    for (Shape s : {Shape{1366, 768}, Shape{800, 600}, Shape{2560, 1440}, Shape{2340, 1080}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        engine::Screen::width = s.w;
        engine::Screen::height = s.h;
        UITowerSelect::Show(gun);
        // The rectangles below are read without running a frame, so the layout has to be brought
        // up to date here.
        engine::UpdateUILayout(eng.world());
        // The description is long enough to wrap: the check below measures real lines.
        ASSERT_GT(panel->lbTowerDesp->PreferredSizeFor(150).y, 2.5f * panel->lbTowerDesp->fontSize);
        const engine::Rect body = panel->Panel->gameObject().GetComponent<engine::RectTransform>()->screenRect();
        EXPECT_GE(body.x, 2.0f * float(s.w) / 3.0f) << "off the middle third";
        EXPECT_LE(body.x + body.width, float(s.w));
        EXPECT_GE(body.y, 0.0f);
        EXPECT_LE(body.y + body.height, float(s.h));
        // Every visible text fits its own rectangle, and that rectangle lies inside the panel.
        std::vector<engine::Text*> texts;
        panel->Panel->gameObject().GetComponentsInChildren(texts);
        for (engine::Text* t : texts) {
            if (t->text.empty() || !t->gameObject().activeInHierarchy()) {
                continue;
            }
            auto* r = t->gameObject().GetComponent<engine::RectTransform>();
            const engine::Rect tr = r->screenRect();
            // PreferredSizeFor works in canvas units and screenRect in pixels, so the text height
            // is scaled before comparing. Half a pixel is allowed for rounding.
            const float scale = canvas->GetComponent<engine::Canvas>()->scale();
            EXPECT_LE(t->PreferredSizeFor(r->size().x).y * scale, tr.height + 0.5f) << t->text;
            EXPECT_GE(tr.x, body.x - 0.5f) << t->text;
            EXPECT_LE(tr.x + tr.width, body.x + body.width + 0.5f) << t->text;
            EXPECT_GE(tr.y, body.y - 0.5f) << t->text;
            EXPECT_LE(tr.y + tr.height, body.y + body.height + 0.5f) << t->text;
        }
        UITowerSelect::Hide(true);
    }
    engine::Screen::width = saved.first;
    engine::Screen::height = saved.second;
    ZORV::SetCurrentLanguage(ZORV::Language::English);
}

} // namespace
} // namespace panel_test
