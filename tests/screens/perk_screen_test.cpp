// The research screen in the shipped scenes: opened from the HUD's perk button in a level (the game frozen
// while it is open), its items drawn from the perks' states, a purchase through its button sent as the
// player's command, and the menu's page that sells without changing any level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_control.h"
#include "core/language.h"
#include "core/zorv.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/ui/ui_widgets.h"
#include "progression/perk_manager.h"
#include "screens/level_fixture.h"
#include "screens/level_start_popup.h"
#include "screens/pause_screen.h"
#include "screens/perk_screen.h"
#include "support/warnings.h"
#include "ui/command_runner.h"
#include "ui/game_freeze.h"
#include "ui/ui_actions.h"

namespace {

using ZORV::PerkManager;
using ZORV::UIPerkScreen;

// Catalogue ids of data/DB/PerkDB.json, and their place in the screen's list (catalogue order).
constexpr int kThickerWalls = 0, kBetterSupply = 1, kIncendiaryShells = 2, kRepairCrews = 4;

// Invokes onClick directly, without a pointer event, so whether a player could press the button
// has to be checked here. A failed ASSERT leaves only this function; the calling test goes on.
void Click(engine::GameObject* o) {
    ASSERT_NE(o, nullptr);
    engine::Button* b = o->GetComponent<engine::Button>();
    ASSERT_NE(b, nullptr) << o->name();
    ASSERT_TRUE(b->IsInteractable()) << o->name();
    b->onClick.Invoke();
}

struct PerkScreenLevel : zorv_test::LevelFixture {
    zorv_test::Warnings warnings;
    ZORV::PlayerCommands runner; // the window's presses queue here, as in the game

    PerkScreenLevel() {
        ZORV::SetCurrentLanguage(ZORV::Language::English);
        Load(2);
        // The level-start popup ends before the player may act.
        PlayUntil([] { return ZORV::lvl_scr::is_interact_available; }, 5);
    }
    // Commands queued since the last frame are carried out first, then the frame is simulated. A
    // click that sends a command shows up in done() and on the screen only after this call.
    void Frame() {
        runner.BeginFrame(eng);
        eng.Frame();
    }
    UIPerkScreen& Screen() {
        UIPerkScreen* s = UIPerkScreen::instance.get();
        EXPECT_NE(s, nullptr);
        return *s;
    }
    // The index is the place in the whole list, not on the current page. Null when the screen has
    // no such item.
    engine::GameObject* Item(int i) {
        ZORV::UIButton* b = Screen().ItemButton(i);
        return b ? b->rootObj.get() : nullptr;
    }
    // A missing item or label gives a text that no perk has, so a comparison fails with a readable
    // message instead of a crash.
    std::string Sub(int i) {
        engine::GameObject* o = Item(i) ? Item(i)->Find("Sub") : nullptr;
        engine::Text* t = o ? o->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : "<missing>";
    }
    // A missing item or button also counts as not pressable, so a false result alone does not
    // prove that the item is there; the tests read its text as well.
    bool Pressable(int i) {
        engine::Button* b = Item(i) ? Item(i)->GetComponent<engine::Button>() : nullptr;
        return b && b->IsInteractable();
    }
    // The path starts below the canvas, and callers put the canvas path in front of it.
    std::string Path(const char* rest) { return std::string("PerkScreen/Panel/") + rest; }
    // Opens the screen as the player does, through the HUD's button, and runs the one frame the
    // queued press needs.
    void Open() {
        Click(eng.world().FindPath("HudButtons/ButtonPerk"));
        Frame();
    }
};

TEST_F(PerkScreenLevel, TheHudButtonOpensItAsACommandAndItFreezesTheGameUntilClosed) {
    ASSERT_FALSE(ZORV::GameFreeze::IsFrozen());
    // The screen is part of the level from the start, only switched off.
    EXPECT_FALSE(Active("UICamera_Dialogs/Canvas_Perks/PerkScreen"));
    Open();
    ASSERT_FALSE(runner.done().empty());
    // Opening is recorded as a press with the button's name, so it goes through the command queue
    // like the player's other actions.
    EXPECT_EQ(runner.done().back().command.action, ZORV::CommandAction::Press);
    EXPECT_EQ(runner.done().back().command.button, "perks.open");
    EXPECT_TRUE(Active("UICamera_Dialogs/Canvas_Perks/PerkScreen"));
    EXPECT_TRUE(UIPerkScreen::IsShown());
    EXPECT_TRUE(ZORV::GameFreeze::IsFrozen());
    Click(eng.world().FindPath("UICamera_Dialogs/Canvas_Perks/" + Path("Close")));
    Frame();
    EXPECT_EQ(runner.done().back().command.button, "perks.close");
    EXPECT_FALSE(UIPerkScreen::IsShown());
    EXPECT_FALSE(ZORV::GameFreeze::IsFrozen());
    // Closing ends IsShown and the freeze within the same frame, but the object itself is only
    // required to be switched off half a second later.
    Play(0.5);
    EXPECT_FALSE(Active("UICamera_Dialogs/Canvas_Perks/PerkScreen"));
}

TEST_F(PerkScreenLevel, AGamePausedBeforeOpeningStaysPausedAfterClosing) {
    // The game is frozen before the screen opens. Closing must bring back the state it found;
    // simply lifting the freeze would end the player's own pause.
    ZORV::GameFreeze::set_pause_mode();
    Open();
    ZORV::UIActions::Run("perks.close");
    EXPECT_TRUE(ZORV::GameFreeze::IsFrozen());
}

TEST_F(PerkScreenLevel, ThePauseMenuOpenedOverItLeavesTheGameFrozenWhenItCloses) {
    Open();
    // The pause menu and the research screen both want the game frozen. The menu's closing may
    // give up only its own hold, as the screen beneath it is still open.
    ZORV::UIActions::Run("pause.toggle");
    ASSERT_TRUE(ZORV::UIPauseScreen::IsShown());
    ZORV::UIActions::Run("pause.toggle");
    ASSERT_FALSE(ZORV::UIPauseScreen::IsShown());
    // One more frame, so a freeze lifted late would show up in the checks below.
    Frame();
    EXPECT_TRUE(UIPerkScreen::IsShown());
    EXPECT_TRUE(ZORV::GameFreeze::IsFrozen());
    ZORV::UIActions::Run("perks.close");
    EXPECT_FALSE(ZORV::GameFreeze::IsFrozen());
}

TEST_F(PerkScreenLevel, ItemsShowPriceLockReasonOrResearchedFromThePerks) {
    Open();
    // The table: what a perk's item says and whether it can be pressed, before any purchase.
    struct Case {
        int item;
        const char* en;
        const char* ru;
        bool pressable;
    };
    const std::vector<Case> before = {
        {kThickerWalls, "Cost: 1", "Цена: 1", true},
        {kBetterSupply, "Cost: 2", "Цена: 2", true},
        {kRepairCrews, "require Field Repairs", "нужно: Полевой ремонт", false},
    };
    for (const Case& c : before) {
        EXPECT_EQ(Sub(c.item), c.en) << c.item;
        EXPECT_EQ(Pressable(c.item), c.pressable) << c.item;
    }
    // No frame runs between the switch and the reads below, so changing the language has to redraw
    // the items itself.
    ZORV::SetCurrentLanguage(ZORV::Language::Russian);
    for (const Case& c : before) {
        EXPECT_EQ(Sub(c.item), c.ru) << c.item;
    }
    ZORV::SetCurrentLanguage(ZORV::Language::English);
    // A locked perk, selected, says why and offers no purchase.
    Screen().OnItem(kRepairCrews);
    // The panel gives the same reason as the item, and the purchase button is hidden rather than
    // left to refuse.
    EXPECT_EQ(Label(("UICamera_Dialogs/Canvas_Perks/" + Path("Unavailable")).c_str()), "require Field Repairs");
    EXPECT_FALSE(Active(("UICamera_Dialogs/Canvas_Perks/" + Path("Purchase")).c_str()));
}

TEST_F(PerkScreenLevel, ThePurchaseButtonSendsThePerkCommandAndThePointsFall) {
    Open();
    const int points = PerkManager::GetRsc();
    // With two points at hand, the perk costing one is affordable and something is left to show
    // that only its price was taken.
    ASSERT_GE(points, 2);
    // Pressing an item only selects it; the purchase is a separate press.
    Click(Item(kThickerWalls));
    const std::string purchase = "UICamera_Dialogs/Canvas_Perks/" + Path("Purchase");
    ASSERT_TRUE(Active(purchase.c_str()));
    Click(eng.world().FindPath(purchase));
    Frame();
    ASSERT_FALSE(runner.done().empty());
    const ZORV::PlayerCommands::Done& d = runner.done().back();
    EXPECT_EQ(d.command.action, ZORV::CommandAction::Perk);
    EXPECT_EQ(d.command.perk, kThickerWalls);
    // A command is listed in done() even when it was refused, so the applied flag has to be
    // checked as well.
    EXPECT_TRUE(d.applied);
    EXPECT_EQ(PerkManager::GetRsc(), points - 1);
    // The HUD's counter lies outside the window and must follow within the same frame as the
    // purchase.
    EXPECT_EQ(Label("HudCounters/ItemPerk/Text"), std::to_string(points - 1));
    EXPECT_EQ(Sub(kThickerWalls), "Researched");
    EXPECT_TRUE(Item(kThickerWalls)->Find("Highlight")->activeSelf());
    // A perk is sold once, so its purchase button goes away with the sale.
    EXPECT_FALSE(Active(purchase.c_str()));
    EXPECT_EQ(Label(("UICamera_Dialogs/Canvas_Perks/" + Path("Count")).c_str()), "Purchased Perk: 1");
}

TEST_F(PerkScreenLevel, AnUnaffordablePerkSaysSoAndItsRefusedPurchaseChangesNothing) {
    Open();
    // Leaves exactly one point, one short of the 2 that Better Supply costs.
    PerkManager::SpendRsc(PerkManager::GetRsc() - 1);
    Frame();
    Click(Item(kBetterSupply));
    const std::string purchase = "UICamera_Dialogs/Canvas_Perks/" + Path("Purchase");
    // Too few points are treated differently from a missing prerequisite: the reason is shown, but
    // the purchase button stays and can be pressed.
    EXPECT_EQ(Label(("UICamera_Dialogs/Canvas_Perks/" + Path("Unavailable")).c_str()), "Not enough research points");
    std::vector<std::string> popups;
    ZORV::Subscription<const std::string&, bool, bool> sub;
    sub.Set(ZORV::ZORV::onPopupMessageE, [&](const std::string& m, bool, bool) { popups.push_back(m); });
    Click(eng.world().FindPath(purchase));
    Frame();
    // The command did run and was turned down, so it is in the list with applied false; the points
    // and the perk below are untouched.
    EXPECT_FALSE(runner.done().back().applied);
    EXPECT_EQ(PerkManager::GetRsc(), 1);
    EXPECT_FALSE(PerkManager::GetPerk(kBetterSupply)->IsPurchased());
    EXPECT_EQ(popups.size(), 1u);
    // The button stays: the popup explained the refusal.
    EXPECT_TRUE(Active(purchase.c_str()));
}

TEST_F(PerkScreenLevel, PerksBeyondOnePageTurnOverWithTheArrows) {
    Open();
    UIPerkScreen& s = Screen();
    const int per = s.ItemsPerPage();
    const int n = int(PerkManager::GetPerkList()->size());
    ASSERT_GT(n, per);
    EXPECT_TRUE(Item(0)->activeSelf());
    // The item already exists while its page is not shown. Turning a page switches items on and
    // off and does not create them.
    EXPECT_FALSE(Item(per)->activeSelf());
    Click(eng.world().FindPath("UICamera_Dialogs/Canvas_Perks/" + Path("Next")));
    // No frame is run after the click, so the arrow acts directly and does not wait for the
    // command queue.
    EXPECT_EQ(s.page, 1);
    EXPECT_FALSE(Item(0)->activeSelf());
    EXPECT_TRUE(Item(per)->activeSelf());
    // The last perk is visible only if the second page reaches that far. With 8 items a page and
    // 20 perks, item 19 is not below 16 and must stay hidden.
    EXPECT_TRUE(Item(n - 1)->activeSelf() == (n - 1 < 2 * per));
    // The selection frame follows its item: off this page, hidden.
    EXPECT_FALSE(Active(("UICamera_Dialogs/Canvas_Perks/" + Path("Items/Select")).c_str()));
}

// The same screen class in the menu scene, where no level is loaded and the page belongs to the
// menu itself.
struct PerkScreenMenu : zorv_test::LevelFixture {
    zorv_test::Warnings warnings;
    PerkScreenMenu() {
        ZORV::SetCurrentLanguage(ZORV::Language::English);
        EXPECT_TRUE(eng.LoadScene("Menu"));
        Play(0.1);
    }
};

TEST_F(PerkScreenMenu, TheMenusPageIsAlwaysShownAndSellsWithoutChangingALevel) {
    UIPerkScreen* s = UIPerkScreen::instance.get();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->Permanent());
    EXPECT_TRUE(Active("Canvas_Menu/PerkScreen/Panel/Items/Item"));
    // A page that is always shown has nothing to close, so its close button is off. It must not
    // freeze the game either, although it counts as open from the start.
    EXPECT_FALSE(Active("Canvas_Menu/PerkScreen/Panel/Close"));
    EXPECT_FALSE(ZORV::GameFreeze::IsFrozen());
    // The rest of the test depends on this: outside a level a purchase is recorded and paid for,
    // but its effect is held back.
    ASSERT_FALSE(PerkManager::InGameScene());
    const int points = PerkManager::GetRsc();
    engine::GameObject* purchase = eng.world().FindPath("Canvas_Menu/PerkScreen/Panel/Purchase");
    // A tower modifier: bought in a level it joins the list every tower's stat query walks.
    s->OnItem(kIncendiaryShells);
    Click(purchase);
    Play(0.1);
    EXPECT_TRUE(PerkManager::GetPerk(kIncendiaryShells)->IsPurchased());
    EXPECT_EQ(PerkManager::GetRsc(), points - PerkManager::GetPerk(kIncendiaryShells)->GetPurchaseCost());
    // The list stays empty although the perk now counts as purchased and its price is gone, so the
    // sale has added no modifier for towers to pick up.
    EXPECT_TRUE(PerkManager::uPIDList.empty());
    EXPECT_EQ(Label("Canvas_Menu/PerkScreen/Panel/Count"), "Purchased Perk: 1");
}

} // namespace
