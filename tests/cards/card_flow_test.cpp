// Card flow: the frame-counted deal, deal order, gap closing after a play, recycling a discard pile, hands
// with nothing to deal, growth up to four slots, and a drag that ends during its own lowering.
#include "card_fixture.h"

namespace {

using namespace cards_test;
using engine::Vec2;

// Drives a card hand through its animation chain and checks where the cards end up. A card has one
// code for each hand: -1 is outside that hand, 0 its discard pile, 1 its deck, 2 and up its hand
// slots. Starting a deal writes the new code at once while the coordinates follow frame by frame,
// so codes can be read early but positions need the chain stepped. The usual order is to add
// cards, call setup_slots, run the chain for the first deal and only then play or drag, since a
// drag is refused while cards move.
TEST_F(CardTest, ADealStepsTenthsThenJumpsToTheSlotOnFrameNine) {
    AddCards({"Cannon Tower"});
    hand.towers_cards_ids = {0};
    hand.ComputeHandSlots();
    hand.ComputePiles();
    CardHand::set_card_to_slot(Hand::Right, 0, 1);
    CardHand::set_card_to_slot(Hand::Left, 0, -1);
    const Vec2 from = hand.get_slot_coord_by_index(Hand::Right, 1);
    // The test skips setup_slots, so it puts the card on the deck's spot itself; otherwise the
    // tenths below would be measured from the wrong start.
    hand.set_card_coord(0, from);
    hand.fill_user_hand();
    ASSERT_TRUE(hand.is_animation_running);
    EXPECT_TRUE(ZORV::TowerManager::is_need_to_process_animation);
    // Read after fill_user_hand, which has already replaced deck code 1 with the hand slot the
    // card is flying to.
    const Vec2 to = hand.get_slot_coord_by_index(Hand::Right, hand.get_slot_index_by_card(Hand::Right, 0));
    for (int f = 1; f <= 8; ++f) {
        hand.anim_processing();
        // Frame 8 leaves the card at 8/10 of the way, so the ninth frame has to cover the last two
        // tenths in one jump.
        const Vec2 expect = from + (to - from) * (float(f) / 10);
        EXPECT_NEAR(hand.get_card_coord(0).x, expect.x, 1e-2) << f;
        EXPECT_NEAR(hand.get_card_coord(0).y, expect.y, 1e-2) << f;
    }
    ASSERT_TRUE(hand.is_animation_running);
    hand.anim_processing(); // frame 9 ends it; the deal's chain then finds nothing more to do
    EXPECT_EQ(hand.get_card_coord(0), to);
    EXPECT_FALSE(hand.is_animation_running);
    EXPECT_FALSE(ZORV::TowerManager::is_need_to_process_animation);
    EXPECT_TRUE(hand.is_card_inited);
    EXPECT_TRUE(hand.buildButtons[0].faceUp);
}

TEST_F(CardTest, LoweringForADragMovesTheHudFiftySevenOfNinetyFive) {
    AddCards({"Cannon Tower", "Laser Tower"});
    hand.setup_slots();
    RunChain();
    Vec2 hud;
    // The hook receives one step at a time and not a position, so the steps are summed to get the
    // HUD's whole shift.
    ZORV::CardHooks::move_hud = [&](Vec2 step) { hud = hud + step; };
    const int id = hand.get_card_id_by_slot_index(Hand::Right, 2, false);
    const Vec2 start = hand.get_card_coord(id);
    hand.animate_vertical_cards_shift(-95, {});
    EXPECT_EQ(RunChain(), 4);
    // 57 is 3 × 19, where 19 is a fifth of 95. The cards end the same four frames a full 95 lower,
    // so HUD and cards do not travel the same distance.
    EXPECT_NEAR(hud.y, -57, 1e-3);
    EXPECT_EQ(hand.get_card_coord(id), (start - Vec2{0, 95}));
}

// Two slots are open in each hand, so four of the six cards are dealt and one stays on each deck.
// Outermost means code 2 in the left hand but the highest code in the right, which is why left
// fills 2 then 3 and right fills 3 then 2.
TEST_F(CardTest, DealFillsTheLeftHandOutermostFirstThenTheRight) {
    AddCards({"Scout Units Factory", "Buggy Units Factory", "Rocket Units Factory", "Cannon Tower",
              "Laser Tower", "Machine Gun Tower"});
    std::vector<std::pair<Hand, int>> order; // hand and code of each dealt card
    hand.setup_slots();
    auto snapshot = [&] {
        std::vector<int> codes;
        for (int id = 0; id < 6; ++id) {
            // Packs both codes into one number so that a change in either hand shows. A tower with
            // left -1 and right 3 gives -10 + 3 = -7.
            codes.push_back(CardHand::get_left_slot_index_by_card(id) * 10 + CardHand::get_right_slot_index_by_card(id));
        }
        return codes;
    };
    std::vector<int> before = snapshot();
    while (hand.is_animation_running) {
        hand.anim_processing();
        // Compared after every frame, because a later deal's code is written inside the step that
        // ends the deal before it.
        std::vector<int> now = snapshot();
        for (int id = 0; id < 6; ++id) {
            if (now[size_t(id)] != before[size_t(id)]) {
                const bool left = CardHand::is_hand_slot(Hand::Left, id);
                order.emplace_back(left ? Hand::Left : Hand::Right,
                                   CardHand::get_slot_index_by_card(left ? Hand::Left : Hand::Right, id));
            }
        }
        before = now;
    }
    // The first deal's code was written before stepping; the rest follow one per animation.
    const int first = hand.attack_cards_ids.back();
    EXPECT_EQ(CardHand::get_left_slot_index_by_card(first), 2);
    const std::vector<std::pair<Hand, int>> expected = {{Hand::Left, 3}, {Hand::Right, 3}, {Hand::Right, 2}};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(hand.get_deck_cards_count(Hand::Left), 1);
    EXPECT_EQ(hand.get_deck_cards_count(Hand::Right), 1);
    EXPECT_TRUE(hand.is_card_inited);
}

TEST_F(CardTest, PlayingTheMiddleCardSlidesTheOuterOneInAndDealsOutermost) {
    // Set before setup_slots so that the first deal already fills three slots and leaves the
    // fourth card on the deck.
    CardHand::available_player_hand_slots = 3;
    AddCards({"Scout Units Factory", "Buggy Units Factory", "Rocket Units Factory", "Heavy Units Factory"});
    hand.setup_slots();
    RunChain();
    const std::vector<int> full = Slots(Hand::Left); // codes 2, 3, 4 hold a, b, c
    ASSERT_EQ(std::count(full.begin(), full.end(), -1), 0);
    const int a = full[0], b = full[1], c = full[2];
    // The deck card must be noted before the play, because the chain that follows deals it away.
    const int next = hand.get_deck_card_id(Hand::Left, false);
    ASSERT_GE(next, 0);
    ASSERT_TRUE(hand.PlayCard(b, [] { return true; }));
    RunChain();
    EXPECT_EQ(CardHand::get_left_slot_index_by_card(b), CardHand::OUT_SLOT_INDEX);
    // The card b leaves code 3, a slides from 2 to 3, the deck card lands on 2, and c at 4 stays
    // where it was.
    EXPECT_EQ(Slots(Hand::Left), (std::vector<int>{next, a, c}));
    EXPECT_FALSE(hand.buildButtons[size_t(b)].faceUp);
    EXPECT_TRUE(CardHand::is_cards_in_normal_position);
    EXPECT_EQ(hand.temp_card_id, -1);
}

TEST_F(CardTest, AnEmptiedHandTakesItsDiscardPileBackOneCardPerAnimation) {
    AddCards({"Cannon Tower", "Laser Tower"});
    hand.setup_slots();
    RunChain();
    // Both cards in the hand, the deck empty: play both.
    for (int i = 0; i < 2; ++i) {
        // The card left after the first play may sit at either code, and a free slot gives -1, so
        // code 3 is tried when code 2 is empty.
        const int id = hand.get_card_id_by_slot_index(Hand::Right, 2, false) >= 0
                           ? hand.get_card_id_by_slot_index(Hand::Right, 2, false)
                           : hand.get_card_id_by_slot_index(Hand::Right, 3, false);
        ASSERT_GE(id, 0);
        ASSERT_TRUE(hand.PlayCard(id, [] { return true; }));
        // Only the first play runs to its end; the second chain is left unfinished so that the
        // recycling can be watched below.
        if (i == 0) {
            RunChain();
        }
    }
    // Raise (5), gap closing (none needed), then the recycling: 10 frames per card, one card each.
    EXPECT_EQ(RunChain(/*cap=*/4), 4); // the raise
    std::vector<int> outCounts;
    // Samples the discard pile before each batch of at most nine frames, with the inner check
    // stopping early if the chain ends.
    while (hand.is_animation_running) {
        outCounts.push_back(hand.get_out_cards_count(Hand::Right));
        for (int f = 0; f < 9 && hand.is_animation_running; ++f) {
            hand.anim_processing();
        }
    }
    EXPECT_EQ(outCounts.front(), 1); // one card already on its way back
    EXPECT_EQ(hand.get_out_cards_count(Hand::Right), 0);
    EXPECT_EQ(hand.get_hand_cards_count(Hand::Right), 2);
}

// A deal that finds no card must still finish and mark the hand as ready, or the animation flag
// would stay set and block later drags.
TEST_F(CardTest, AHandWithNothingToDealEndsTheDeal) {
    struct Case {
        const char* name;
        std::vector<std::string> cards;
        bool enemySide;
    };
    const Case cases[] = {
        {"no cards at all", {}, true},
        {"towers only, with an enemy side", {"Cannon Tower"}, true},
        {"factories only", {"Scout Units Factory"}, true},
        {"factories without an enemy side", {"Scout Units Factory"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetAll();
        // Set after ResetAll, which clears the hooks; this also takes the place of the fixture's
        // own answer for the enemy side.
        ZORV::CardHooks::enemy_side = [&] { return c.enemySide; };
        hand = CardHand{};
        AddCards(c.cards);
        hand.setup_slots();
        // RunChain gives up at 2000 frames, so a result below 100 tells a chain that ended from
        // one that was cut off.
        EXPECT_LT(RunChain(), 100);
        EXPECT_TRUE(hand.is_card_inited);
        EXPECT_FALSE(hand.is_animation_running);
        if (!c.enemySide) {
            EXPECT_EQ(hand.get_hand_cards_count(Hand::Left), 0);
        }
    }
}

TEST_F(CardTest, HandsGrowByOneSlotUpToFour) {
    AddCards({"A Tower", "B Tower", "C Tower", "D Tower", "E Tower", "F Tower"});
    hand.setup_slots();
    RunChain();
    std::vector<int> sizes;
    for (int upgrade = 0; upgrade < 4; ++upgrade) {
        hand.update_available_cards();
        RunChain();
        sizes.push_back(CardHand::available_player_hand_slots);
    }
    // The hand starts with two slots: the first two upgrades give 3 and 4, and the other two leave
    // it at 4.
    EXPECT_EQ(sizes, (std::vector<int>{3, 4, 4, 4}));
    EXPECT_EQ(hand.get_hand_cards_count(Hand::Right), 4);
    const std::vector<int> slots = Slots(Hand::Right);
    EXPECT_EQ(std::count(slots.begin(), slots.end(), -1), 0);
}

TEST_F(CardTest, ADragEndingDuringItsOwnLoweringFinishesWithTheSameResult) {
    for (bool success : {true, false}) {
        SCOPED_TRACE(success);
        ResetAll();
        ZORV::CardHooks::enemy_side = [] { return false; };
        hand = CardHand{};
        // Belongs to the hand object, so it has to be set again after the hand is replaced. It
        // leads a postponed release back to stop_dnd.
        hand.stop_dnd_deferred = [this](bool ok) { hand.stop_dnd(ok); };
        AddCards({"Cannon Tower", "Laser Tower", "Machine Gun Tower"});
        hand.setup_slots();
        RunChain();
        const int id = hand.get_card_id_by_slot_index(Hand::Right, 2, false);
        ASSERT_TRUE(hand.OnBuildButton(id));
        hand.start_dnd(id);
        EXPECT_FALSE(CardHand::is_cards_in_normal_position);
        hand.anim_processing();
        hand.on_ui_btn_released(success); // the lowering still runs
        // The release does not end the drag on the spot; the chain has to run on first, which is
        // why the final state is checked after RunChain.
        EXPECT_TRUE(hand.is_dnd_in_progress);
        RunChain();
        EXPECT_FALSE(hand.is_dnd_in_progress);
        EXPECT_TRUE(CardHand::is_cards_in_normal_position);
        // A successful drop sends the card to the discard pile; a failed one leaves its hand code
        // alone and brings it back to the slot's coordinates.
        EXPECT_EQ(CardHand::is_out_slot(id), success);
        EXPECT_EQ(CardHand::is_hand_slot(Hand::Right, id), !success);
        EXPECT_EQ(hand.temp_card_id, -1);
        if (!success) {
            EXPECT_EQ(hand.get_card_coord(id), hand.get_slot_coord_by_card(id));
        }
    }
}

TEST_F(CardTest, NoDragStartsWhileCardsMoveOrAnotherIsDragged) {
    ZORV::CardHooks::enemy_side = [] { return false; };
    AddCards({"Cannon Tower", "Laser Tower", "Machine Gun Tower"});
    hand.setup_slots();
    EXPECT_FALSE(hand.OnBuildButton(hand.towers_cards_ids.back())); // the deal runs
    RunChain();
    const int a = hand.get_card_id_by_slot_index(Hand::Right, 2, false);
    const int b = hand.get_card_id_by_slot_index(Hand::Right, 3, false);
    ASSERT_TRUE(hand.OnBuildButton(a));
    hand.start_dnd(a);
    // Ends the lowering, so the two refusals below come from the drag of a and not from moving
    // cards.
    RunChain();
    EXPECT_FALSE(hand.OnBuildButton(b));
    EXPECT_FALSE(hand.PlayCard(b, [] { return true; }));
    // The dragged card itself may still be played; the drag blocks only the other card.
    EXPECT_TRUE(hand.PlayCard(a, [] { return true; }));
    RunChain();
    EXPECT_TRUE(CardHand::is_out_slot(a));
    EXPECT_TRUE(CardHand::is_hand_slot(Hand::Right, b));
    // Without a recorded dragged card, closing the gap does nothing.
    hand.shift_cards();
    EXPECT_FALSE(hand.is_animation_running);
}

TEST_F(CardTest, ACardAddedLaterJoinsItsOwnHandsDeck) {
    AddCards({"Cannon Tower", "Scout Units Factory"});
    hand.setup_slots();
    RunChain();
    AddCards({"Laser Tower", "Buggy Units Factory", "Enemy Laser Tower"});
    // The first two cards took ids 0 and 1, so the new tower, factory and enemy card are 2, 3 and
    // 4. The enemy card joins neither hand and is switched off.
    for (int id : {2, 3, 4}) {
        hand.JoinDeck(id);
    }
    EXPECT_TRUE(CardHand::is_deck_slot(Hand::Right, 2));
    EXPECT_TRUE(CardHand::is_deck_slot(Hand::Left, 3));
    EXPECT_FALSE(CardHand::is_hand_card(Hand::Left, 4) || CardHand::is_hand_card(Hand::Right, 4));
    EXPECT_FALSE(hand.buildButtons[4].active);
    // Past the slot arrays a new card is hidden and joins nothing.
    while (int(hand.buildableList.size()) <= CardHand::MAX_CARD_IDS) {
        AddCards({"Machine Gun Tower"});
    }
    hand.JoinDeck(CardHand::MAX_CARD_IDS);
    EXPECT_FALSE(hand.buildButtons.back().active);
    // The count covers the whole test, so the enemy card was turned away without this warning.
    EXPECT_EQ(warnings.Count("cannot join a hand"), 1);
}

} // namespace
