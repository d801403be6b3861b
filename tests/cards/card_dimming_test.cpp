// Affordability dimming: the cost against the money, piles, interaction, tutorial steps; and the
// help-button countdown.
#include "card_fixture.h"

namespace {

using namespace cards_test;

bool Dimmed(const CardHand& h, int id) { return h.buildButtons[size_t(id)].cannotBuyAlpha > 0; }

TEST_F(CardTest, CardsDimAboveTheMoneyAndStayBrightAtOrBelowIt) {
    struct Case {
        float cost;
        bool dimmed;
    };
    // With 100 money. A fractional cost is dimmed by the cost check's test, so 100.5 is dimmed.
    const Case cases[] = {{99, false}, {100, false}, {101, true}, {100.5f, true}, {99.5f, false}};
    for (const Case& c : cases) {
        AddCards({"Tower " + std::to_string(c.cost)}, c.cost);
    }
    for (int id = 0; id < int(hand.buildableList.size()); ++id) {
        hand.towers_cards_ids.push_back(id);
        CardHand::set_card_to_slot(Hand::Right, id, 2 + id);
        CardHand::set_card_to_slot(Hand::Left, id, -1);
    }
    hand.update_availability_to_buy(100);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(Dimmed(hand, int(i)), cases[i].dimmed) << cases[i].cost;
        EXPECT_FLOAT_EQ(hand.buildButtons[i].cannotBuyAlpha, cases[i].dimmed ? 0.45f : 0.f);
    }
}

TEST_F(CardTest, PilesInteractionAndTutorialStepsDecideTheDimming) {
    // Card 0 a tower in a hand slot, 1 a factory in a hand slot, 2 a tower on its deck, 3 a tower
    // discarded; all cost 10 against 100 money.
    AddCards({"Cannon Tower", "Scout Units Factory", "Laser Tower", "Machine Gun Tower"});
    hand.towers_cards_ids = {0, 2, 3};
    hand.attack_cards_ids = {1};
    const int codes[4][2] = {{-1, 2}, {2, -1}, {-1, 1}, {-1, 0}};
    for (int id = 0; id < 4; ++id) {
        CardHand::set_card_to_slot(Hand::Left, id, codes[id][0]);
        CardHand::set_card_to_slot(Hand::Right, id, codes[id][1]);
    }
    struct Case {
        const char* name;
        bool tutorial;
        int step;
        bool interact;
        std::vector<bool> dimmed;
    };
    const Case cases[] = {
        {"play", false, 0, true, {false, false, true, false}},
        {"no interaction yet", false, 0, false, {true, true, true, true}},
        {"tutorial step 1", true, 1, true, {true, true, true, true}},
        {"tutorial step 2: right-hand slots only", true, 2, true, {false, true, true, true}},
        {"tutorial step 3", true, 3, true, {false, false, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZORV::GameControl::is_in_tutorial_mode = c.tutorial;
        ZORV::GameControl::tutorial_step = c.step;
        ZORV::EconomyHooks::is_interact_available = [&] { return c.interact; };
        hand.update_availability_to_buy(100);
        for (int id = 0; id < 4; ++id) {
            EXPECT_EQ(Dimmed(hand, id), c.dimmed[size_t(id)]) << id;
        }
    }
    // From step 4 on the dimming is left as it was.
    for (int id = 0; id < 4; ++id) {
        hand.set_disabled(id, id % 2 == 0);
    }
    ZORV::GameControl::tutorial_step = 4;
    hand.update_availability_to_buy(100);
    for (int id = 0; id < 4; ++id) {
        EXPECT_EQ(Dimmed(hand, id), id % 2 == 0 || id == 2) << id;
    }
}

TEST_F(CardTest, HelpButtonComesOnTheFourthRefreshThenEveryLevelPlusTwo) {
    ZORV::GameControl::current_lvl = 1;
    AddCards({"A Tower", "B Tower", "C Tower"});
    for (int id = 0; id < 3; ++id) {
        hand.towers_cards_ids.push_back(id);
        CardHand::set_card_to_slot(Hand::Right, id, 2 + id);
        CardHand::set_card_to_slot(Hand::Left, id, -1);
    }
    std::vector<int> shownAt;
    int call = 0;
    ZORV::CardHooks::help_button_x = [] { return -80.f; };
    ZORV::CardHooks::help_button_activate = [&] { shownAt.push_back(call); };
    for (call = 1; call <= 10; ++call) {
        hand.update_availability_to_buy(100);
    }
    EXPECT_EQ(shownAt, (std::vector<int>{4, 7, 10}));
    // Too little money for three cards: the check comes and finds nothing to show.
    shownAt.clear();
    for (call = 11; call <= 14; ++call) {
        hand.update_availability_to_buy(5);
    }
    EXPECT_TRUE(shownAt.empty());
}

} // namespace
