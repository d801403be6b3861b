// Cards played by command in the level scene: the drop builds and pays, the hand discards and deals, and
// refused plays leave the hand as it was.
#include <gtest/gtest.h>

#include "screens/level_start_popup.h"

#include <string>
#include <vector>

#include "cards/ui_build_button.h"
#include "core/catalogue_check.h"
#include "core/game_control.h"
#include "core/language.h"
#include "core/zorv.h"
#include "economy/rsc_manager.h"
#include "economy/tower_manager.h"
#include "platform/engine/engine.h"
#include "screens/register.h"
#include "support/shipped_data.h"
#include "ui/apply_command.h"
#include "ui/player_command.h"
#include "platform/engine/world.h"
#include "units/unit_tower.h"

namespace {

using ZORV::CardHand;
using ZORV::CommandAction;
using ZORV::Hand;
using ZORV::PlayerCommand;

// Applies card commands straight to the game in the loaded level, with no pointer input and no
// command runner between. Start loads a level and waits until the player may act, Card makes a
// drop, and Settle runs frames until the hand's animation has ended. What a command does at once
// is checked before Settle, and where the cards end up after it. Popups are gathered through a
// subscription, so that a refusal can be checked by its message.
struct CardPlay : ::testing::Test {
    engine::Engine eng{zorv_test::ShippedData()};
    std::vector<std::string> popups;
    // Declared after popups and therefore destroyed before it, so the handler's target vector
    // outlives the subscription.
    ZORV::Subscription<const std::string&, bool, bool> popupSub;

    CardPlay() {
        ZORV::ResetGameStatics();
        ZORV::RegisterGameComponents(eng.registry());
        ZORV::SetCurrentLanguage(ZORV::Language::English);
        popupSub.Set(ZORV::ZORV::onPopupMessageE, [this](const std::string& m, bool, bool) { popups.push_back(m); });
    }
    ~CardPlay() override { ZORV::ResetGameStatics(); }

    // Returns a value, so it uses EXPECT: gtest's ASSERT macros work only in functions that return
    // void.
    CardHand& Start(int level) {
        EXPECT_EQ(ZORV::CheckRequiredCatalogues(), "");
        ZORV::GameControl::SetStartLevelOverride(level);
        EXPECT_TRUE(eng.LoadScene("Level"));
        CardHand* h = ZORV::UIBuildButton::Hand();
        EXPECT_NE(h, nullptr);
        // The player may act once the level-start countdown is over.
        for (int f = 0; f < 400 && !(h && h->is_card_inited && !h->is_animation_running &&
                                     ZORV::lvl_scr::is_interact_available);
             ++f) {
            eng.Frame();
        }
        EXPECT_TRUE(h->is_card_inited);
        return *h;
    }
    // Returns at once if nothing is moving. The cap of 200 frames turns an endless animation into
    // a failed check later, not a hang.
    void Settle(CardHand& h) {
        for (int f = 0; f < 200 && h.is_animation_running; ++f) {
            eng.Frame();
        }
    }
    // Money is the first entry of the resource list.
    int Money() { return (*ZORV::RscManager::GetResourceList())[0]; }
    static PlayerCommand Card(bool right, int card, engine::Vec3 at) {
        PlayerCommand c;
        c.action = CommandAction::Card;
        c.rightHand = right;
        c.card = card;
        c.point = at;
        return c;
    }
    // Counts by prefab whoever owns the tower, so tests compare the number before and after a
    // play.
    int TowersOf(int prefabID) {
        int n = 0;
        for (ZORV::UnitTower* t : ZORV::TowerManager::GetActiveTowerList()) {
            n += t && t->prefabID == prefabID ? 1 : 0;
        }
        return n;
    }
};

TEST_F(CardPlay, ADropBuildsPaysDiscardsAndDealsTheNextCard) {
    CardHand& h = Start(2);
    const int id = h.get_card_id_by_hand_index(Hand::Right, 1);
    ASSERT_GE(id, 0);
    const int deckBefore = h.get_deck_cards_count(Hand::Right);
    const int money = Money();
    const int proto = h.buildableList[size_t(id)].prefabID;
    const int built = TowersOf(proto);
    // The drag's freeze ends in the speed it interrupted.
    const double speed = engine::Time::timeScale();
    // Applied directly, so the tower, the payment and the game speed are checked before another
    // frame can change them.
    ASSERT_TRUE(ZORV::ApplyCommand(Card(true, id, {-6, 0, 2})));
    EXPECT_EQ(TowersOf(proto), built + 1);
    EXPECT_EQ(Money(), money - int(h.buildableList[size_t(id)].cost));
    EXPECT_FLOAT_EQ(float(engine::Time::timeScale()), float(speed));
    Settle(h);
    EXPECT_TRUE(CardHand::is_out_slot(Hand::Right, id));
    // One card fewer on the deck together with no free hand slot shows that the discarded card's
    // place was filled from the deck.
    EXPECT_EQ(h.get_deck_cards_count(Hand::Right), deckBefore - 1);
    EXPECT_EQ(h.get_free_hand_slots_count(Hand::Right), 0);
    EXPECT_TRUE(CardHand::is_cards_in_normal_position);
}

TEST_F(CardPlay, RefusedPlaysKeepTheHandAndSayWhy) {
    CardHand& h = Start(2);
    const int inHand = h.get_card_id_by_hand_index(Hand::Right, 1);
    const int onDeck = h.get_deck_card_id(Hand::Right, false);
    ASSERT_GE(onDeck, 0);
    struct Case {
        const char* name;
        PlayerCommand command;
        const char* message; // part of the popup, "" for none
    };
    PlayerCommand nowhere = Card(true, inHand, {});
    // The point is optional; a card command without one is a drop off the map.
    nowhere.point.reset();
    // Copied after the point was cleared, so it differs from the drop off the map only in the
    // flag. That one must bring a popup and this one none.
    PlayerCommand cancel = nowhere;
    cancel.cancel = true;
    // Names a prototype instead of a card, and must not get round the rule that a card on the deck
    // cannot be played.
    PlayerCommand place;
    place.action = CommandAction::Place;
    place.prototype = onDeck;
    place.point = engine::Vec3{-6, 0, 2};
    // The cases run in order on the same level and hand, so each refusal has to leave both cards
    // where the next case expects them.
    const Case cases[] = {
        {"card on the deck", Card(true, onDeck, {-6, 0, 2}), "Invalid Build Point"},
        {"tower card in the yard", Card(true, inHand, {0, 0, -26}), "Invalid Build Point"},
        {"dropped off the map", nowhere, "Invalid Build Point"},
        {"called off", cancel, ""},
        {"place of a prototype whose card is on the deck", place, "Invalid Build Point"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        popups.clear();
        const int money = Money();
        // The result is not looked at; money, slots and popups decide whether the play was
        // refused.
        ZORV::ApplyCommand(c.command);
        Settle(h);
        // Nothing paid; the money's own regeneration may add a coin while the cards settle.
        EXPECT_GE(Money(), money);
        EXPECT_LE(Money(), money + 1);
        EXPECT_TRUE(CardHand::is_hand_slot(Hand::Right, inHand));
        EXPECT_TRUE(CardHand::is_deck_slot(Hand::Right, onDeck));
        EXPECT_TRUE(CardHand::is_cards_in_normal_position);
        EXPECT_EQ(h.get_card_coord(inHand), h.get_slot_coord_by_card(inHand));
        // The first character of "" is the terminating zero, which selects the branch that wants
        // silence.
        if (*c.message) {
            // Stops before popups[0] is read from an empty list, and rules out a second message
            // for one refusal.
            ASSERT_EQ(popups.size(), 1u);
            EXPECT_NE(popups[0].find(c.message), std::string::npos) << popups[0];
        } else {
            EXPECT_TRUE(popups.empty());
        }
    }
}

TEST_F(CardPlay, ACardAtItsTowerLimitTakesNoPress) {
    CardHand& h = Start(4);
    const int id = h.get_card_id_by_hand_index(Hand::Right, 1);
    ZORV::UnitTower* proto = h.buildableList[size_t(id)].tower;
    ASSERT_NE(proto, nullptr);
    // The prototypes are shared with later tests: their limits are put back.
    struct Restore {
        ZORV::UnitTower* t;
        int limit;
        // A destructor also runs when an ASSERT leaves the test early, so the changed limit cannot
        // leak out. The value is taken before the test first alters it.
        ~Restore() { t->limitInScene = limit; }
    } restore{proto, proto->limitInScene};
    // Puts one tower of this prototype on the map: a limit of 1 is then reached and a limit of 2
    // leaves room for one more.
    ASSERT_TRUE(ZORV::ApplyCommand(Card(true, id, {-6, 0, 2})));
    Settle(h);
    // The same prototype's card, back in a hand later, meets the limit of one tower.
    proto->limitInScene = 1;
    ZORV::UIBuildButton* panel = ZORV::UIBuildButton::instance.get();
    panel->UpdateBuildableStatus();
    EXPECT_FALSE(h.buildButtons[size_t(id)].interactable);
    proto->limitInScene = 2;
    panel->UpdateBuildableStatus();
    EXPECT_TRUE(h.buildButtons[size_t(id)].interactable);
    // After the play this is the card that now fills the hand place from which the first one was
    // played.
    const int other = h.get_card_id_by_hand_index(Hand::Right, 1);
    proto->limitInScene = 1;
    panel->UpdateBuildableStatus();
    // A card in a hand slot whose prototype is at its limit.
    CardHand::set_card_to_slot(Hand::Right, id, CardHand::get_right_slot_index_by_card(other));
    // Must follow the line above, which reads the hand slot from this card while it is still
    // there.
    CardHand::set_card_to_slot(Hand::Right, other, CardHand::DECK_SLOT_INDEX);
    EXPECT_FALSE(panel->TakeUp(id, false));
    EXPECT_FALSE(h.is_dnd_in_progress);
}

TEST_F(CardPlay, EveryCardHasItsOwnWidgetAndALaterCardGetsOneToo) {
    CardHand& h = Start(10);
    eng.Frame();
    engine::World& w = eng.world();
    const std::string panel = "ZORV/UI/UICamera/Canvas_BuildButtons/";
    // Ids run from 0 to count - 1. The number is read before the extra card is added, so that
    // card's widget is "Button" followed by count: with 30 cards, Button30.
    const int count = h.get_in_game_card_count();
    for (int id = 0; id < count; ++id) {
        engine::GameObject* o = w.FindPath(panel + "Button" + std::to_string(id));
        ASSERT_NE(o, nullptr) << id;
        EXPECT_EQ(o->activeSelf(), h.buildButtons[size_t(id)].active) << id;
        engine::GameObject* icon = o->Find("imgMain");
        ASSERT_NE(icon, nullptr);
        // Each card's glyph alone: two images (outline and part) per part of its kind's glyph.
        const size_t parts = ZORV::UIBuildButton::GlyphFor(h.buildableList[size_t(id)].unitName).size();
        // A glyph of three parts must give six children; more would mean that glyphs of other
        // cards hang under the same icon.
        EXPECT_EQ(icon->children().size(), 2 * parts) << id;
    }
    // The level offers all 30 cards the hands hold; one more is drawn but hidden and dealt nowhere.
    ZORV::UnitTower* proto = ZORV::TowerManager::GetBuildableList()[0];
    ZORV::UIBuildButton::NewBuildable(proto);
    eng.Frame();
    eng.Frame();
    engine::GameObject* extra = w.FindPath(panel + "Button" + std::to_string(count));
    ASSERT_NE(extra, nullptr);
    EXPECT_FALSE(extra->activeSelf());
    // The first prototype keeps its id of 0 although a second card now uses it.
    EXPECT_EQ(proto->id, 0);
}

} // namespace
