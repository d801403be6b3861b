// The card model: slot and pile coordinates per hand size, the cards each level withholds, lookups by slot
// and deck picks, free slots, and the id limit of the slot arrays.
#include <map>

#include "card_fixture.h"

namespace {

using namespace cards_test;
using engine::Vec2;

constexpr float R = 1366, V = 768;
// Comes to 72 - 768 + 150 = -546, the height shared by the slots of both hands.
constexpr float Y = 144 * 0.5f - V + 150;

struct CoordCase {
    int n;
    std::vector<float> left;  // x of codes 2 ... n + 1
    std::vector<float> right; // x of codes 2 ... n + 1
};

TEST_F(CardTest, SlotAndPileCoordinatesGrowOutwardsPerHand) {
    const CoordCase cases[] = {
        {2, {R / 3 - 105, R / 3}, {2 * R / 3 - 10.5f, 2 * R / 3 + 94.5f}},
        {3, {R / 3 - 210, R / 3 - 105, R / 3}, {2 * R / 3 - 10.5f, 2 * R / 3 + 94.5f, 2 * R / 3 + 199.5f}},
        {4,
         {R / 3 - 315, R / 3 - 210, R / 3 - 105, R / 3},
         {2 * R / 3 - 10.5f, 2 * R / 3 + 94.5f, 2 * R / 3 + 199.5f, 2 * R / 3 + 304.5f}},
    };
    hand.canvas = {R, V};
    for (const CoordCase& c : cases) {
        SCOPED_TRACE(c.n);
        // The hand size must be set before both Compute calls, as the coordinates are worked out
        // from it and have to be made again for each case.
        CardHand::available_player_hand_slots = c.n;
        hand.ComputeHandSlots();
        hand.ComputePiles();
        for (int code = 2; code <= c.n + 1; ++code) {
            const Vec2 l = hand.get_slot_coord_by_index(Hand::Left, code);
            const Vec2 r = hand.get_slot_coord_by_index(Hand::Right, code);
            EXPECT_NEAR(l.x, c.left[size_t(code - 2)], 1e-3) << code;
            EXPECT_NEAR(r.x, c.right[size_t(code - 2)], 1e-3) << code;
            EXPECT_FLOAT_EQ(l.y, Y);
            EXPECT_FLOAT_EQ(r.y, Y);
        }
        // Codes 0 and 1 are the piles. They stand outside 0 .. R and do not move with the hand
        // size.
        EXPECT_EQ(hand.get_slot_coord_by_index(Hand::Left, 1), (Vec2{-95, Y + 7}));
        EXPECT_EQ(hand.get_slot_coord_by_index(Hand::Left, 0), (Vec2{-70, Y + 144}));
        EXPECT_EQ(hand.get_slot_coord_by_index(Hand::Right, 1), (Vec2{R + 71, Y}));
        EXPECT_EQ(hand.get_slot_coord_by_index(Hand::Right, 0), (Vec2{R + 70, Y + 144}));
        EXPECT_EQ(hand.temp_slot_coord, (Vec2{-70, 0}));
    }
}

TEST_F(CardTest, EachLevelWithholdsTheCardTypesNotYetUnlocked) {
    const std::vector<std::string> names = {
        "Machine Gun Tower",   "Common Slowdown Tower", "Rare Slowdown Tower", "Common Support Tower",
        "Rare Support Tower",  "Rare Resource Factory", "Teleport Power Plant", "Factory Power Plant",
        "Guidance System",     "Tank Units Factory",    "Scout Units Factory"};
    // Cards dealt per level, by position in `names`.
    const std::map<int, std::vector<int>> dealt = {
        {1, {0, 10}}, {3, {0, 1, 2, 10}}, {9, {0, 1, 2, 3, 4, 5, 6, 7, 8, 10}},
        {10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}};
    for (const auto& [level, expected] : dealt) {
        SCOPED_TRACE(level);
        std::vector<int> got;
        for (int i = 0; i < int(names.size()); ++i) {
            if (!CardHand::IsWithheld(names[size_t(i)], level)) {
                got.push_back(i);
            }
        }
        EXPECT_EQ(got, expected);
    }
    // The hands leave withheld cards out and deactivate them.
    ZORV::GameControl::current_lvl = 3;
    AddCards(names);
    hand.shuffle_and_move_all_cards_to_decks();
    // Level 3 deals positions 0, 1, 2 and 10. The scout factory goes to the attack list and the
    // towers to the other, so the two lists are counted together.
    EXPECT_EQ(hand.attack_cards_ids.size() + hand.towers_cards_ids.size(), 4u);
    EXPECT_FALSE(hand.buildButtons[3].active);
    // A withheld card reads -1 in both hands, while a dealt one, such as card 2 below, starts in
    // the deck.
    EXPECT_EQ(CardHand::get_left_slot_index_by_card(3), -1);
    EXPECT_EQ(CardHand::get_right_slot_index_by_card(3), -1);
    EXPECT_EQ(CardHand::get_right_slot_index_by_card(2), CardHand::DECK_SLOT_INDEX);
}

TEST_F(CardTest, EnemyCardsAreNeverInAHand) {
    AddCards({"Cannon Tower", "Enemy Cannon Tower", "Scout Units Factory", "Enemy Scout Units Factory"});
    hand.shuffle_and_move_all_cards_to_decks();
    EXPECT_EQ(hand.towers_cards_ids, (std::vector<int>{0}));
    EXPECT_EQ(hand.attack_cards_ids, (std::vector<int>{2}));
    // Ids are positions in buildButtons and are not renumbered when enemy cards are left out,
    // which is why the hands hold 0 and 2.
    for (int enemy : {1, 3}) {
        EXPECT_FALSE(hand.buildButtons[size_t(enemy)].active);
        EXPECT_FALSE(CardHand::is_hand_card(Hand::Left, enemy) || CardHand::is_hand_card(Hand::Right, enemy));
    }
}

TEST_F(CardTest, LookupBySlotTakesTheFirstOrAFairRandomPick) {
    AddCards({"A", "B", "C", "D"});
    // The list order decides which card is first: ids 0, 2 and 3 share code 0, and 2 is expected
    // because it comes before 0 here, not because of its number.
    hand.towers_cards_ids = {2, 0, 3, 1};
    for (int id : {0, 2, 3}) {
        CardHand::set_card_to_slot(Hand::Right, id, 0);
    }
    CardHand::set_card_to_slot(Hand::Right, 1, 1);
    EXPECT_EQ(hand.get_card_id_by_slot_index(Hand::Right, 0, false), 2);
    EXPECT_EQ(hand.get_card_id_by_slot_index(Hand::Right, 4, false), -1);
    EXPECT_EQ(hand.get_card_id_by_slot_index(Hand::Right, 4, true), -1);
    std::map<int, int> seen;
    constexpr int kDraws = 3000;
    for (int i = 0; i < kDraws; ++i) {
        ++seen[hand.get_card_id_by_slot_index(Hand::Right, 0, true)];
    }
    ASSERT_EQ(seen.size(), 3u);
    for (int id : {0, 2, 3}) {
        // 3000 draws over three cards give about 1000 each. The margin of 200 is more than seven
        // standard deviations, so a fair pick practically never fails. Card 1 sits at another code
        // and must not turn up at all.
        EXPECT_NEAR(seen[id], kDraws / 3, kDraws / 15) << id;
    }
}

TEST_F(CardTest, DeckPickLeftTakesTheLatestRightEitherEnd) {
    AddCards({"A", "B", "C"});
    hand.attack_cards_ids = {0, 1, 2};
    hand.towers_cards_ids = {0, 1, 2};
    for (int id : {0, 1, 2}) {
        CardHand::set_card_to_slot(Hand::Left, id, 1);
        CardHand::set_card_to_slot(Hand::Right, id, 1);
    }
    std::map<int, int> left, right;
    for (int i = 0; i < 1000; ++i) {
        ++left[hand.get_deck_card_id(Hand::Left, false)];
        ++right[hand.get_deck_card_id(Hand::Right, true)];
    }
    // The left pick gives the last id of the list each time, while the right one gives either the
    // first or the last and never the middle card 1.
    EXPECT_EQ(left, (std::map<int, int>{{2, 1000}}));
    ASSERT_EQ(right.size(), 2u);
    EXPECT_NEAR(right[0], 500, 80);
    EXPECT_NEAR(right[2], 500, 80);
    // One deck card, the last of its list, comes whichever way the pick goes.
    CardHand::set_card_to_slot(Hand::Right, 0, 2);
    CardHand::set_card_to_slot(Hand::Right, 1, 3);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(hand.get_deck_card_id(Hand::Right, true), 2);
    }
    // With the three cards at code 0 the deck is empty, and the pick answers -1.
    for (int id : {0, 1, 2}) {
        CardHand::set_card_to_slot(Hand::Right, id, 0);
    }
    EXPECT_EQ(hand.get_deck_card_id(Hand::Right, true), -1);
}

TEST_F(CardTest, FreeSlotsCountOnlyTheHandSizeAndTheOutermostComesFirst) {
    AddCards({"A", "B", "C"});
    hand.attack_cards_ids = {0, 1, 2};
    hand.towers_cards_ids = {0, 1, 2};
    // Three slots mean codes 2, 3 and 4. The index returned for a free slot is its code minus 1,
    // and outermost means the lowest free code for the left hand but the highest for the right.
    CardHand::available_player_hand_slots = 3;
    // A card standing at code 5, beyond the hand size, leaves the free count alone.
    CardHand::set_card_to_slot(Hand::Left, 0, 5);
    CardHand::set_card_to_slot(Hand::Right, 0, 5);
    EXPECT_EQ(hand.get_free_hand_slots_count(Hand::Left), 3);
    EXPECT_EQ(hand.get_last_free_hand_slot_index(Hand::Left), 1);  // code 2
    EXPECT_EQ(hand.get_last_free_hand_slot_index(Hand::Right), 3); // code 4
    CardHand::set_card_to_slot(Hand::Left, 1, 2);
    CardHand::set_card_to_slot(Hand::Right, 1, 4);
    EXPECT_EQ(hand.get_free_hand_slots_count(Hand::Left), 2);
    EXPECT_EQ(hand.get_last_free_hand_slot_index(Hand::Left), 2);
    EXPECT_EQ(hand.get_last_free_hand_slot_index(Hand::Right), 2);
    CardHand::set_card_to_slot(Hand::Left, 2, 3);
    // Moves card 0 from code 5 to code 4, which fills the last free slot of the left hand.
    CardHand::set_card_to_slot(Hand::Left, 0, 4);
    EXPECT_EQ(hand.get_free_hand_slots_count(Hand::Left), 0);
    EXPECT_EQ(hand.get_last_free_hand_slot_index(Hand::Left), -1);
}

TEST_F(CardTest, IdsBeyondTheSlotArraysAreRefusedWithAWarning) {
    // Valid ids run from 0 to MAX_CARD_IDS - 1. The write at the limit is refused and reads back
    // as -1, while the last valid id, never set here, reads 0.
    CardHand::set_card_to_slot(Hand::Left, CardHand::MAX_CARD_IDS, 2);
    EXPECT_EQ(warnings.Count("refused"), 1);
    EXPECT_EQ(CardHand::get_left_slot_index_by_card(CardHand::MAX_CARD_IDS), -1);
    EXPECT_EQ(CardHand::get_left_slot_index_by_card(CardHand::MAX_CARD_IDS - 1), 0);
    // A buildable list longer than the arrays: the extra card joins no hand.
    std::vector<std::string> names;
    // The <= makes one name more than the arrays hold, so the last card gets the id MAX_CARD_IDS.
    for (int i = 0; i <= CardHand::MAX_CARD_IDS; ++i) {
        names.push_back("Tower " + std::to_string(i));
    }
    AddCards(names);
    hand.shuffle_and_move_all_cards_to_decks();
    EXPECT_EQ(hand.towers_cards_ids.size(), size_t(CardHand::MAX_CARD_IDS));
    EXPECT_FALSE(hand.buildButtons.back().active);
}

TEST_F(CardTest, SlotCoordinateOfADiscardedCardIsAnErrorAtTheOrigin) {
    AddCards({"A"});
    hand.towers_cards_ids = {0};
    // Slots and piles are computed first, so the origin below comes from the failed lookup and not
    // from coordinates that were never filled in.
    hand.ComputeHandSlots();
    hand.ComputePiles();
    // Code 0 in the right hand does not count as a slot for the lookup by card, although that pile
    // has a coordinate of its own.
    CardHand::set_card_to_slot(Hand::Right, 0, 0);
    CardHand::set_card_to_slot(Hand::Left, 0, -1);
    EXPECT_EQ(hand.get_slot_coord_by_card(0), (Vec2{0, 0}));
    EXPECT_EQ(warnings.Count("no slot contains this card id"), 1);
}

} // namespace
