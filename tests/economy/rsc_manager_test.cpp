/*
 * Checks how the resource manager stores, regenerates, gains, spends and carries over resources,
 * and when it asks for the cards to be refreshed. Calls go through statics that answer for the one
 * active manager, or through the hooks that units use, and the results are read from its lists,
 * from the computer opponent's separate money and from the events, popups and warnings that the
 * fixture records. Lists have two entries, money first. Table tests that build a manager for each
 * case remove the old one first, since a second manager stays inert.
 */
#include <gtest/gtest.h>

#include <cctype>

#include "economy/economy_fixture.h"

namespace economy_test {
namespace {

using ZORV::RscManager;
using Gain = ZORV::RscManager::_GainType;

// ------------------------------------------------------------------------------------ creation

using RscManagerCreation = EconomyTest;

// The catalogue has two resource types, and whatever the scene supplies is brought to that length.
// The regeneration lists start neutral: 0 to add and 1 to multiply by.
TEST_F(RscManagerCreation, SizesEveryListToTheCatalogue) {
    struct Case {
        const char* name;
        std::vector<int> scene;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"short list padded with 0", {100}, {100, 0}},
        {"long list cut from the end", {7, 8, 9}, {7, 8}},
        {"empty list", {}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RscManager* m = Manager(c.scene);
        EXPECT_EQ(m->rscList, c.expected);
        EXPECT_EQ(m->regenModList, (std::vector<float>{0, 0}));
        EXPECT_EQ(m->regenMulList, (std::vector<float>{1, 1}));
        EXPECT_EQ(m->regenCachedList, (std::vector<float>{0, 0}));
        EXPECT_EQ(RscManager::GetRscName(1), "Crystal");
        EXPECT_EQ(RscManager::GetRscIcon(0), "coin");
        // Index 2 is one past the last type and gives an empty name, not an error.
        EXPECT_EQ(RscManager::GetRscName(2), "");
        eng.world().Destroy(&m->gameObject());
        // Carries out the pending destruction now, so that the next case's manager does not meet
        // this one and turn inert.
        eng.world().FlushDestroyed();
        EXPECT_FALSE(RscManager::instance) << "a destroyed manager no longer answers";
    }
}

TEST_F(RscManagerCreation, SecondManagerStaysInert) {
    RscManager* first = Manager({100});
    // Regeneration is on at a high rate, so three steps would visibly change the list if this
    // manager ran at all.
    RscManager* second = Manager({5}, true, {100, 100});
    EXPECT_EQ(warnings.Count("Multiple RscManager in scene! "), 1);
    EXPECT_TRUE(second->inert());
    EXPECT_EQ(RscManager::instance.get(), first);
    EXPECT_EQ(second->rscList, std::vector<int>{5}) << "the inert manager is not even sized";
    first->rscList[0] = 40;
    Steps(3);
    EXPECT_EQ(second->rscList, std::vector<int>{5}) << "no regeneration";
    EXPECT_EQ(refreshes, std::vector<int>{40}) << "only the first manager runs the card check";

    // A scene reload: the new scene's manager takes the place at once.
    eng.world().ClearScene();
    eng.world().FlushDestroyed();
    // This works only because the old scene is gone by now. With the first manager still present,
    // this one would be inert too.
    RscManager* next = Manager({60});
    EXPECT_FALSE(next->inert());
    EXPECT_EQ(RscManager::instance.get(), next);
}

TEST_F(RscManagerCreation, SceneWithoutManagerAnswersNothing) {
    EXPECT_EQ(RscManager::GetResourceList(), nullptr);
    // Even a cost of zero is refused, since there is no store to compare it with.
    EXPECT_FALSE(RscManager::HasSufficientRsc(std::vector<float>{0, 0}));
    EXPECT_FALSE(RscManager::SpendRsc(std::vector<float>{0, 0}));
    EXPECT_EQ(RscManager::GetResourceCount(), 2) << "the catalogue's count";
    EXPECT_FALSE(ZORV::GameControl::hooks.setPlayerMoney(180));
    EXPECT_GE(warnings.Count("No RscManager in scene!"), 4);
    EXPECT_TRUE(rscEvents.empty());
}

// ------------------------------------------------------------------------------------ regeneration

using RscRegen = EconomyTest;

// Each step adds rate x multiplier x 0.02 to a fraction kept per type, and whole units are paid
// only when that fraction is above 1, not at 1. The opponent gains one unit for each type that
// pays exactly one on that step, which is why two types paying together give it 2.
TEST_F(RscRegen, PaysOnceTheFractionExceedsOneAndTicksTheEnemy) {
    struct Case {
        const char* name;
        std::vector<float> mod, mul;
        bool enemySide;
        int steps;
        std::vector<int> gained;
        int enemyGained;
    };
    // The multiplier case has 0.5 x 2 = 1 per second and so pays on the same step as a plain rate
    // of 1. At 100 per second a step adds 2 units, so three steps give 6.
    const Case cases[] = {
        // 50 steps of 0.02 s reach 1.0 at best, which does not pay yet.
        {"1 per second, 50 steps", {1, 0}, {1, 1}, true, 50, {0, 0}, 0},
        {"1 per second, 51st step", {1, 0}, {1, 1}, true, 51, {1, 0}, 1},
        {"rate times multiplier", {0.5f, 0}, {2, 1}, true, 51, {1, 0}, 1},
        {"any type ticks the enemy", {0, 1}, {1, 1}, true, 51, {0, 1}, 1},
        {"both types on one step", {1, 1}, {1, 1}, true, 51, {1, 1}, 2},
        // 50 per second reaches exactly 1.0 on the first step, which waits; the second pays two at once,
        // which is not exactly one, so the enemy gains nothing.
        {"exactly 1.0 waits", {50, 0}, {1, 1}, true, 1, {0, 0}, 0},
        {"then two at once", {50, 0}, {1, 1}, true, 2, {2, 0}, 0},
        // Two units paid at once is not exactly one: the enemy gains nothing.
        {"two per step", {100, 0}, {1, 1}, true, 3, {6, 0}, 0},
        {"no enemy side", {1, 0}, {1, 1}, false, 51, {1, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng.world().ClearScene();
        eng.world().FlushDestroyed();
        Corner(c.enemySide);
        RscManager* m = Manager({100, 10}, true);
        m->regenModList = c.mod;
        m->regenMulList = c.mul;
        Settle();
        // Set after Settle(), together with clearing the events, so that nothing done while the
        // scene starts is counted.
        enemy_panel::current_money = 20;
        rscEvents.clear();
        Steps(c.steps);
        EXPECT_EQ(m->rscList, (std::vector<int>{100 + c.gained[0], 10 + c.gained[1]}));
        EXPECT_EQ(enemy_panel::current_money, 20 + c.enemyGained);
        // Steps that pay nothing raise no event. When something was paid, the last event must
        // carry the list as it now stands.
        const bool paid = c.gained[0] + c.gained[1] > 0;
        ASSERT_EQ(!rscEvents.empty(), paid);
        if (paid) {
            EXPECT_EQ(rscEvents.back(), m->rscList);
        }
    }
}

TEST_F(RscRegen, OffMeansNothingAccrues) {
    // Rates of 50 over 100 steps of 0.02 s would bring about 100 units of each type, so a leak
    // could not go unnoticed. The cached fractions must stay at 0 as well, or the saved time would
    // be paid out once regeneration is turned on.
    RscManager* m = Manager({100, 0}, false, {50, 50});
    Steps(100);
    EXPECT_EQ(m->rscList, (std::vector<int>{100, 0}));
    EXPECT_EQ(m->regenCachedList, (std::vector<float>{0, 0}));
}

TEST_F(RscRegen, PerkRatesAddEntryByEntry) {
    RscManager* m = Manager({0, 0}, true, {1, 0});
    RscManager::ModifyRegenModRate({1, 0.5f});
    // The change to the multiplier is added, not multiplied in: type 0 goes from 1 to 1 + 1 = 2,
    // while the 0 leaves type 1 at 1.
    RscManager::ModifyRegenMulRate({1, 0});
    EXPECT_FLOAT_EQ(RscManager::GetRegenRate(0), 4); // (1 + 1) x (1 + 1)
    EXPECT_FLOAT_EQ(RscManager::GetRegenRate(1), 0.5f);
    EXPECT_FLOAT_EQ(RscManager::GetRegenRate(2), 0) << "unknown type";
    // The rate of 4 gives 0.08 per step. Twelve steps reach only 0.96, so the thirteenth is the
    // first that can pay.
    Steps(13); // 13 x 0.08 = 1.04
    EXPECT_EQ(m->rscList[0], 1);
}

// ------------------------------------------------------------------------------------ gains

using RscGain = EconomyTest;

TEST_F(RscGain, PlayerRoundsHalfToEvenEnemyTruncates) {
    struct Case {
        const char* name;
        std::vector<float> gain;
        bool toPlayer;
        std::vector<int> playerAfter;
        int enemyAfter;
    };
    const Case cases[] = {
        {"3.5 to the player", {3.5f, 0}, true, {104, 10}, 50},
        {"2.5 to the player", {2.5f, 0}, true, {102, 10}, 50},
        {"every type to the player", {0.5f, 1.5f}, true, {100, 12}, 50},
        {"3.5 to the enemy", {3.5f, 0}, false, {100, 10}, 53},
        {"a negative gain to the enemy", {-2.7f, 0}, false, {100, 10}, 48},
        {"other types never reach the enemy", {0, 9}, false, {100, 10}, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng.world().ClearScene();
        eng.world().FlushDestroyed();
        enemy_panel::current_money = 50;
        Corner(true);
        RscManager* m = Manager({100, 10});
        rscEvents.clear();
        // A separate copy is passed in, so that a change made to it by the call would show against
        // the case.
        const std::vector<float> record = c.gain;
        RscManager::GainRsc(record, Gain::CreepKilled, c.toPlayer);
        EXPECT_EQ(m->rscList, c.playerAfter);
        EXPECT_EQ(enemy_panel::current_money, c.enemyAfter);
        EXPECT_EQ(record, c.gain) << "the caller's list is left as it was";
        // One event is raised whichever side gains. When the opponent does, it carries the
        // player's unchanged list.
        ASSERT_EQ(rscEvents.size(), 1u);
        EXPECT_EQ(rscEvents[0], c.playerAfter);
    }
}

// A list that is too short or too long is refused as a whole, for either side and for both the
// float and the int form. No entry is paid, and each refusal leaves one warning and no event.
TEST_F(RscGain, MismatchedListIsRefused) {
    Corner(true);
    enemy_panel::current_money = 50;
    RscManager* m = Manager({100, 10});
    RscManager::GainRsc(std::vector<float>{5}, Gain::Generic, true);
    RscManager::GainRsc(std::vector<float>{5, 1, 1}, Gain::WaveCleared, false);
    RscManager::GainRsc(std::vector<int>{5}, Gain::RscTower, true);
    EXPECT_EQ(m->rscList, (std::vector<int>{100, 10}));
    EXPECT_EQ(enemy_panel::current_money, 50);
    EXPECT_EQ(warnings.Count("resource list count doesn't match! "), 3);
    EXPECT_TRUE(rscEvents.empty());
    RscManager::GainRsc(std::vector<int>{5, 1}, Gain::RscTower, true);
    EXPECT_EQ(m->rscList, (std::vector<int>{105, 11}));
}

TEST_F(RscGain, UnitsPayTheOtherSideThroughTheirHooks) {
    Corner(true);
    enemy_panel::current_money = 50;
    RscManager* m = Manager({100, 0});
    // A killed blue unit rewards the computer opponent, a killed orange one the player.
    ZORV::BattleHooks::GainRsc({4.5f, 0}, Gain::CreepKilled, true);
    // The hook's last argument tells the side of the killed unit, so it is the reverse of the
    // `toPlayer` flag of RscManager::GainRsc. Both sides end up with 4 here: the opponent cuts 4.5
    // down, and the player's half goes to the even number.
    ZORV::BattleHooks::GainRsc({4.5f, 0}, Gain::CreepKilled, false);
    EXPECT_EQ(enemy_panel::current_money, 54);
    EXPECT_EQ(m->rscList[0], 104);
    EXPECT_FLOAT_EQ(ZORV::BattleHooks::SellMultiplier(), 1);
    // The hook reads the manager's current value, so a change made during a level takes effect at
    // the next sale.
    m->sellValueMultiplier = 0.5f;
    EXPECT_FLOAT_EQ(ZORV::BattleHooks::SellMultiplier(), 0.5f);
}

// ------------------------------------------------------------------------------------ affordability

using RscAffordability = EconomyTest;

// Each entry of a cost is rounded half to even before it is compared or taken. With 100 in store,
// 100.5 becomes 100 and is paid, while 101.5 becomes 102 and is not. Spending also demands a list
// of the right length, so a check that succeeds does not promise that the spend will.
TEST_F(RscAffordability, OneRuleForCheckingAndSpending) {
    struct Case {
        const char* name;
        int money;
        std::vector<float> cost;
        bool sufficient;
        bool spent;
        int moneyAfter;
    };
    const Case cases[] = {
        {"exact", 100, {100, 0}, true, true, 0},
        {"one short", 100, {101, 0}, false, false, 100},
        {"fraction rounding down", 100, {100.4f, 0}, true, true, 0},
        {"half rounds to even below", 100, {100.5f, 0}, true, true, 0},
        {"half rounds to even above", 100, {101.5f, 0}, false, false, 100},
        // A cost rounding to a whole unit needs that unit; it is never taken from nothing.
        {"0.6 with no money", 0, {0.6f, 0}, false, false, 0},
        {"every entry below one half", 0, {0.4f, 0.4f}, true, true, 0},
        {"second type lacking", 100, {10, 1}, false, false, 100},
        // A list of another length: the check carries on, the spend refuses.
        {"short list, affordable", 100, {0.4f}, true, false, 100},
        {"long list, extra entry costs", 100, {10, 0, 3}, false, false, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng.world().ClearScene();
        eng.world().FlushDestroyed();
        RscManager* m = Manager({c.money, 0});
        rscEvents.clear();
        // The check has to come before the spend, which changes the amount it looks at.
        EXPECT_EQ(RscManager::HasSufficientRsc(c.cost), c.sufficient);
        EXPECT_EQ(RscManager::SpendRsc(c.cost), c.spent);
        EXPECT_EQ(m->rscList[0], c.moneyAfter);
        EXPECT_EQ(rscEvents.size(), c.spent ? 1u : 0u);
        if (!c.cost.empty()) {
            // Compares against the case's starting money, not the store, which the spend may have
            // emptied by now.
            EXPECT_EQ(RscManager::CanAfford(c.cost[0], c.money),
                      RscManager::CanAfford(std::vector<float>{c.cost[0]}, std::vector<int>{c.money}))
                << "the entry rule and the list rule agree";
        }
    }
    // Popups are not cleared between cases, so this covers the whole table: lack of money is
    // refused without a message to the player.
    EXPECT_TRUE(popups.empty());
}

TEST_F(RscAffordability, NothingBeforeTheLevelAcceptsInteraction) {
    RscManager* m = Manager({100, 0});
    bool interact = false;
    // The hook reads the local variable by reference, so setting it to true further down opens the
    // level in the middle of the test.
    ZORV::EconomyHooks::is_interact_available = [&] { return interact; };
    EXPECT_FALSE(RscManager::HasSufficientRsc(std::vector<float>{1, 0}));
    EXPECT_FALSE(RscManager::SpendRsc(std::vector<int>{1, 0}));
    EXPECT_EQ(m->rscList[0], 100);
    // The check and the spend each raise their own popup when interaction is not yet allowed,
    // although the money would have been enough.
    ASSERT_EQ(popups.size(), 2u);
    EXPECT_EQ(popups[0], text_localization::get_locale(text_localization::onboarding_ongoing));
    interact = true;
    EXPECT_TRUE(RscManager::SpendRsc(std::vector<int>{1, 0}));
    EXPECT_EQ(m->rscList[0], 99);
    EXPECT_EQ(popups.size(), 2u);
}

TEST_F(RscAffordability, EnemyPaysWholeUnitsFromItsOwnStore) {
    Corner(true);
    RscManager* m = Manager({100, 0});
    enemy_panel::current_money = 30;
    EXPECT_TRUE(ZORV::BattleHooks::HasSufficientRsc({30.9f, 0}, true));
    EXPECT_FALSE(ZORV::BattleHooks::HasSufficientRsc({31, 0}, true));
    EXPECT_FALSE(ZORV::BattleHooks::SpendRsc({31, 0}, true));
    EXPECT_EQ(enemy_panel::current_money, 30);
    EXPECT_TRUE(ZORV::BattleHooks::SpendRsc({12.8f, 0}, true));
    EXPECT_EQ(enemy_panel::current_money, 18);
    EXPECT_EQ(m->rscList[0], 100) << "the player's money is never touched";
    EXPECT_TRUE(ZORV::BattleHooks::SpendRsc({12.5f, 0}, false));
    EXPECT_EQ(m->rscList[0], 88);
}

// ------------------------------------------------------------------------------------ card throttle

struct ThrottleCase {
    // One row of the refresh table: the two remembered amounts, the money now, and what the check
    // should do. `lastCash` is the mark that an unforced refresh moves to the current money, and
    // `lastCash2` is the amount seen at the last check, which is updated whether or not a refresh
    // follows.
    const char* name;
    int lastCash, lastCash2, cash;
    bool forced;
    bool refresh;
    int lastCashAfter;
};

class CardThrottle : public EconomyTest, public ::testing::WithParamInterface<ThrottleCase> {};

TEST_P(CardThrottle, RefreshesAtWatchedAmounts) {
    const ThrottleCase& c = GetParam();
    RscManager* m = Manager({c.cash, 0});
    // Written after the manager is created, so the case's amounts replace whatever creation left
    // in these fields.
    m->last_cash = c.lastCash;
    m->last_cash2 = c.lastCash2;
    if (c.forced) {
        RscManager::check_cards(true);
    } else {
        Steps(1); // the manager's own physics step runs the unforced check
    }
    // The refresh is handed the current money, so a list with that one number also proves that it
    // ran only once.
    EXPECT_EQ(refreshes, c.refresh ? std::vector<int>{c.cash} : std::vector<int>{});
    EXPECT_EQ(m->last_cash, c.lastCashAfter);
    EXPECT_EQ(m->last_cash2, c.cash);
    // A second look at the same amount does nothing unless forced.
    refreshes.clear();
    // The money now equals last_cash2, which makes an unforced check do nothing even at a watched
    // amount.
    Steps(1);
    EXPECT_TRUE(refreshes.empty());
}

// A rise refreshes at watched amounts, such as 20 or 240, or once it is 10 above the mark: 191 to
// 201 does, 191 to 199 does not. A fall refreshes only below 180, so 179 does and 180 does not,
// and forcing it at 250 changes nothing. Forcing a rise or an unchanged amount does refresh, but
// the mark stays where it was.
INSTANTIATE_TEST_SUITE_P(
    Table, CardThrottle,
    ::testing::Values(ThrottleCase{"rise 17 to 18", 17, 17, 18, false, false, 17},
                      ThrottleCase{"rise 17 to 20", 17, 17, 20, false, true, 20},
                      ThrottleCase{"rise to a multiple of 5 above 180", 183, 183, 185, false, false, 183},
                      ThrottleCase{"rise by 10", 191, 191, 201, false, true, 201},
                      ThrottleCase{"rise by 8", 191, 191, 199, false, false, 191},
                      ThrottleCase{"rise to a multiple of 20", 235, 235, 240, false, true, 240},
                      ThrottleCase{"forced rise keeps the mark", 17, 17, 18, true, true, 17},
                      ThrottleCase{"forced at the same amount", 10, 18, 18, true, true, 10},
                      ThrottleCase{"fall 300 to 250", 300, 300, 250, false, false, 300},
                      ThrottleCase{"fall 300 to 170", 300, 300, 170, false, true, 170},
                      ThrottleCase{"fall to 180", 200, 200, 180, false, false, 200},
                      ThrottleCase{"fall to 179", 200, 200, 179, false, true, 179},
                      ThrottleCase{"forced fall above 179", 300, 300, 250, true, false, 300},
                      ThrottleCase{"unchanged since the last check", 15, 20, 20, false, false, 15}),
    [](const ::testing::TestParamInfo<ThrottleCase>& i) {
        // Test names may hold only letters, digits and underscores, so "rise 17 to 18" becomes
        // "rise_17_to_18". Names in the table must still differ after this replacement, because
        // duplicates are rejected.
        std::string n = i.param.name;
        for (char& ch : n) {
            // The cast is needed because isalnum is undefined for negative values, which a plain
            // char can hold.
            if (!isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return n;
    });

// ------------------------------------------------------------------------------------ carry-over

using RscCarryOver = EconomyTest;

TEST_F(RscCarryOver, CarriedTypesStartFromTheLastLevel) {
    RscManager* m = Make<RscManager>("RscManager", [](RscManager& r) {
        r.rscList = {50, 7};
        r.carryOver = true;
    });
    RscManager::CachedRsc();
    // The -1 marks an entry that is not carried, so the next level keeps its own starting value
    // for it.
    EXPECT_EQ(RscManager::GetCachedList(), (std::vector<int>{-1, 7})) << "money is not carried";
    m->carryOver = false;
    m->rscList = {1, 1};
    RscManager::CachedRsc();
    EXPECT_EQ(RscManager::GetCachedList(), (std::vector<int>{-1, 7})) << "only a carrying manager fills it";

    struct Case {
        const char* name;
        bool carry;
        std::vector<int> cached;
        std::vector<int> start;
    };
    // In the first row the -1 leaves the scene's 100 alone, and the 7 replaces its 0. A cache
    // whose length does not match is ignored as a whole, not applied to the entries it has.
    const Case cases[] = {
        {"carried", true, {-1, 7}, {100, 7}},
        {"carry off", false, {-1, 7}, {100, 0}},
        {"cache of another length", true, {7}, {100, 0}},
        {"nothing cached", true, {}, {100, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng.world().ClearScene();
        eng.world().FlushDestroyed();
        // Filled before the next manager is created, since the carried values are taken over while
        // it starts up.
        RscManager::cachedList = c.cached;
        RscManager* next = Make<RscManager>("RscManager", [&](RscManager& r) {
            r.rscList = {100, 0};
            r.carryOver = c.carry;
        });
        EXPECT_EQ(next->rscList, c.start);
    }
}

// ------------------------------------------------------------------------------------ list arithmetic

TEST_F(EconomyTest, ListArithmetic) {
    std::vector<int> ints{1, 2, 3};
    // The second argument is the fill value for missing entries. It plays no part here, where the
    // list is only shortened.
    EXPECT_EQ(RscManager::MatchRscList(ints, 9), (std::vector<int>{1, 2}));
    std::vector<float> floats{0.5f};
    EXPECT_EQ(RscManager::MatchRscList(floats, 1.f), (std::vector<float>{0.5f, 1}));
    std::vector<int> a{10, 10};
    // The modifier is cut to a whole number before it is added: -1.9 becomes -1, and 10 - 1 = 9.
    // Cutting the sum 8.1 instead would give 8.
    EXPECT_EQ(RscManager::ApplyModifier(a, {2.9f, -1.9f}), (std::vector<int>{12, 9})) << "truncated";
    std::vector<float> f{1, 2};
    EXPECT_EQ(RscManager::ApplyModifier(f, {0.5f, 0.5f}), (std::vector<float>{1.5f, 2.5f}));
    // These calls change the list they are given as well as returning it, so the steps build on
    // each other: 1 + 0.5 = 1.5, then x 2 = 3, then x 0.5 = 1.5.
    EXPECT_EQ(RscManager::ApplyMultiplier(f, {2, 0}), (std::vector<float>{3, 0}));
    EXPECT_EQ(RscManager::ApplyMultiplier(f, 0.5f), (std::vector<float>{1.5f, 0}));
    std::vector<int> r{5, 7};
    // Multiplying whole numbers rounds half to even, unlike the modifier above, which truncates.
    EXPECT_EQ(RscManager::ApplyMultiplier(r, 0.5f), (std::vector<int>{2, 4})) << "2.5 and 3.5 to even";
    std::vector<int> shortList{4};
    EXPECT_EQ(RscManager::ApplyModifier(shortList, {1, 1, 1}), std::vector<int>{5}) << "common entries only";
}

} // namespace
} // namespace economy_test
