// The computer opponent's purchase attempts: the activity gate, the balance between defence and attack,
// rounds of prototypes, the platforms it builds on, factory upgrades once it has run out of room, and
// the reports shown where the player is not looking.
#include <functional>
#include <set>

#include "economy/enemy_purchase.h"
#include "placement_fixture.h"
#include "units/stats.h"

namespace placement_test {
namespace {

using ZORV::EconomyHooks;
using ZORV::EnemyPurchase;
using ZORV::GameControl;

// Both languages carry an enemy prefix, which the reports leave out. The English "Enemy" also
// marks a card as the opponent's: the cards without it in these tests are never bought.
constexpr const char* kCannon = "[en]Enemy Cannon Tower[/en][ru]Вражеская пушка[/ru]";
constexpr const char* kScoutFactory =
    "[en]Enemy Scout Units Factory[/en][ru]Вражеский завод разведчиков[/ru]";

// Adds the opponent's side of a level to the placement scenes. A test makes platforms, calls Side,
// steers the draw with Favour and a seed, then makes purchase attempts and reads the result from
// the static totals, the tower list and the enemy's money.
struct EnemyBuy : PlacementTest {
    std::vector<BuildPlatform*> tops, bottoms;

    // The purchase state is static, so it is reset on both sides of a test to keep one test's
    // spending and rounds out of the next.
    EnemyBuy() { EnemyPurchase::ResetStatics(); }
    ~EnemyBuy() override { EnemyPurchase::ResetStatics(); }

    // Top-list platforms take attack buildings, bottom-list ones (names ending in "_") defence towers.
    BuildPlatform* Top(int cols = 5, int rows = 5) {
        // The number is taken before the platform joins the list, so names and positions start at
        // 0. Platforms stand 12 units apart along x, and the two kinds lie on opposite sides along
        // z.
        tops.push_back(
            Platform("Top" + std::to_string(tops.size()), Vec3{float(tops.size()) * 12, 0, -20}, cols, rows));
        return tops.back();
    }
    BuildPlatform* Bottom(int cols = 3, int rows = 3) {
        bottoms.push_back(Platform("Bottom" + std::to_string(bottoms.size()) + "_",
                                   Vec3{float(bottoms.size()) * 12, 0, 20}, cols, rows));
        return bottoms.back();
    }

    // The level: player money 100, an enemy side holding `money`, the catalogue and the tower manager
    // over the platforms made so far.
    void Side(const std::vector<Proto>& list, int money, bool enemySide = true) {
        // The order matters. Platforms have to exist before Towers gathers them, and the enemy's
        // money is written last because the panel's start, run by Settle, would replace it with a
        // share of the player's 100.
        Manager({100, 0});
        Corner(enemySide);
        Catalogue(list);
        Towers();
        Settle();
        enemy_panel::current_money = money;
    }

    // A further level for a prototype, bought for `cost`.
    static void AddLevel(UnitTower* proto, float cost) {
        // Called before Place, so that the building made from the prototype has the further level
        // too.
        ZORV::Stats s;
        s.cost = {cost, 0};
        s.buildDuration = 1;
        proto->statsList.push_back(s);
    }

    // Spending totals that make one kind (all but) certain. For attack the odds of defence stay 0 while
    // attack spending grows from 0; for defence they stay near 1 while defence spending grows from 0.
    static void Favour(bool defence) {
        // Defence comes with probability attack / (attack + defence). Favouring attack starts at 0
        // / 1000000; after a factory for 40 it is 40 / 1000040, still about 0.004%. Favouring
        // defence starts at 1, and a tower for 50 lowers it to about 0.99995.
        EnemyPurchase::money_spended_for_defence = defence ? 0 : 1'000'000;
        EnemyPurchase::money_spended_for_attack = defence ? 1'000'000 : 0;
    }

    // With no room anywhere, an attempt that goes ahead and picks an affordable attack card shows itself by
    // allowing upgrades.
    bool AttackAttempted() {
        // Cleared first, so a true result comes from this attempt alone. False covers an attempt
        // that was stopped, one that drew defence and one with no affordable card, so callers rule
        // out the causes they are not measuring.
        EnemyPurchase::is_upgrades_alowed = false;
        EnemyPurchase::try_to_enemy_buy();
        return EnemyPurchase::is_upgrades_alowed;
    }

    UnitTower* Place(size_t proto, BuildPlatform* p, int node) {
        // Builds directly, outside the opponent's purchase logic; the tests rely on neither side's
        // money, nor the rounds, changing here.
        ZORV::BuildResult r = TowerManager::BuildTower(protos[proto], p, node, false);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(r.ok);
        return r.tower;
    }

    // Checks before the first frame, so a condition that already holds runs none. The last check
    // decides the result, so callers must assert it to notice that the limit was reached.
    bool FramesUntil(const std::function<bool()>& done, int limit = 2000) {
        for (int i = 0; i < limit && !done(); ++i) {
            Frames(1);
        }
        return done();
    }

    // Attempts until `done` or `limit` attempts.
    int AttemptsUntil(const std::function<bool()>& done, int limit) {
        // Stops as soon as the condition holds, which keeps later attempts from changing the state
        // under test.
        int n = 0;
        while (n < limit && !done()) {
            EnemyPurchase::try_to_enemy_buy();
            ++n;
        }
        return n;
    }

    // Keeps the order of the active list, where the newest building comes last; the round test
    // reads its latest purchase from the back.
    static std::vector<int> PrefabIDs() {
        std::vector<int> out;
        for (UnitTower* t : TowerManager::GetActiveTowerList()) {
            out.push_back(t->prefabID);
        }
        return out;
    }
};

// ------------------------------------------------------------------------------------ activity and kind

struct OddsCase {
    const char* name;
    int defenceSpent, attackSpent;
    double defenceShare;
};

// The shares are attack / (attack + defence): 1 / (10 + 1), 300 / 400 and 100 / 400. The first
// pair equals the totals that a reset puts in place.
const OddsCase kOddsCases[] = {
    {"LevelStart", 10, 1, 1.0 / 11},
    {"AttackSpendingAhead", 100, 300, 0.75},
    {"DefenceSpendingAhead", 300, 100, 0.25},
};

struct KindOdds : EnemyBuy, ::testing::WithParamInterface<OddsCase> {};

// Defence comes with probability a / (a + d). 6000 seeded attempts put the share within about 0.006
// (one standard deviation) of the odds; a tolerance of 0.025 is four of them and far from the mirrored
// odds a swapped rule would give.
TEST_P(KindOdds, DefenceShareFollowsTheAttackSpending) {
    const OddsCase& c = GetParam();
    // Money of 1000 clears the activity gate, and without platforms nothing is bought. The one
    // card is for attack, so an attempt that does not report an attack was a defence draw.
    Side({{"Enemy Scout Units Factory", 1, _TowerType::Resource, 40}}, 1000);
    eng.random().Seed(11);
    const int n = 6000;
    int attacks = 0;
    for (int i = 0; i < n; ++i) {
        // Written before each attempt so that all draws use the same odds.
        EnemyPurchase::money_spended_for_defence = c.defenceSpent;
        EnemyPurchase::money_spended_for_attack = c.attackSpent;
        attacks += AttackAttempted() ? 1 : 0;
    }
    EXPECT_NEAR(1.0 - double(attacks) / n, c.defenceShare, 0.025);
}

INSTANTIATE_TEST_SUITE_P(Spending, KindOdds, ::testing::ValuesIn(kOddsCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct GateCase {
    const char* name;
    int money;
    float activity;
    double share; // of attempts that go ahead
};

// The threshold is 180. At 179 an attempt goes ahead with the activity factor as its probability,
// so 0.21 lets through about 1260 of 6000 and 1.0 lets through all of them.
const GateCase kGateCases[] = {
    {"BelowTheThresholdOnlyWithTheActivity", 179, 0.21f, 0.21},
    {"AtTheThresholdAlways", 180, 0.21f, 1.0},
    {"FullActivityAlways", 179, 1.0f, 1.0},
};

struct ActivityGate : EnemyBuy, ::testing::WithParamInterface<GateCase> {};

TEST_P(ActivityGate, PoorEnemyTriesOnlyWithItsActivityFactor) {
    const GateCase& c = GetParam();
    Side({{"Enemy Scout Units Factory", 1, _TowerType::Resource, 40}}, c.money);
    EnemyPurchase::enemy_activity_kf = c.activity;
    // Removes defence draws, so the share that goes ahead measures the gate alone.
    Favour(false);
    eng.random().Seed(3);
    const int n = 6000;
    int ahead = 0;
    for (int i = 0; i < n; ++i) {
        ahead += AttackAttempted() ? 1 : 0;
    }
    // A certain outcome allows no miss, so it is compared exactly. For 0.21 one standard deviation
    // over 6000 draws is about 0.005, and the tolerance is more than four of them.
    if (c.share == 1.0) {
        EXPECT_EQ(ahead, n);
    } else {
        EXPECT_NEAR(double(ahead) / n, c.share, 0.025);
    }
    EXPECT_EQ(enemy_panel::current_money, c.money) << "nothing to build on, nothing paid";
}

INSTANTIATE_TEST_SUITE_P(Money, ActivityGate, ::testing::ValuesIn(kGateCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct StopCase {
    const char* name;
    bool enemySide;
    bool tutorial;
    int level;
    bool attempted;
};

// The tutorial blocks attempts on level 1 only: the flag alone does not on level 2, and level 1
// alone does not once the tutorial is over.
const StopCase kStopCases[] = {
    {"SceneWithoutEnemySide", false, false, 4, false},
    {"FirstLevelTutorial", true, true, 1, false},
    {"TutorialOnALaterLevel", true, true, 2, true},
    {"FirstLevelAfterTheTutorial", true, false, 1, true},
};

struct AttemptStops : EnemyBuy, ::testing::WithParamInterface<StopCase> {};

TEST_P(AttemptStops, BeforeAnyDraw) {
    const StopCase& c = GetParam();
    Side({{"Enemy Scout Units Factory", 1, _TowerType::Resource, 40}}, 1000, c.enemySide);
    GameControl::is_in_tutorial_mode = c.tutorial;
    GameControl::current_lvl = c.level;
    Favour(false);
    eng.random().Seed(9);
    // An attempt that is stopped must leave the random sequence untouched. Comparing the
    // generator's state shows that the stop comes before the first draw, which a missing purchase
    // alone would not prove.
    const uint64_t before = eng.random().State();
    EXPECT_EQ(AttackAttempted(), c.attempted);
    EXPECT_EQ(eng.random().State() != before, c.attempted);
    EXPECT_EQ(enemy_panel::current_money, 1000);
}

INSTANTIATE_TEST_SUITE_P(Cases, AttemptStops, ::testing::ValuesIn(kStopCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------------------------ purchases

struct PurchaseCase {
    const char* name;
    bool defence;
    float cost;
    int paid;
};

// Prices are fractional but money is whole: 50.7 costs 50 and 40.9 costs 40.
const PurchaseCase kPurchaseCases[] = {
    {"DefenceTowerOnTheBottomList", true, 50.7f, 50},
    {"AttackBuildingOnTheTopList", false, 40.9f, 40},
};

struct Purchase : EnemyBuy, ::testing::WithParamInterface<PurchaseCase> {};

// Level-start totals, so the kind is left to chance: attempts run until the one card is bought.
TEST_P(Purchase, BuildsOnTheKindsListAndPaysTheTruncatedPriceFromTheEnemyAlone) {
    const PurchaseCase& c = GetParam();
    // Both platforms exist in either case, so building on the wrong list would show.
    BuildPlatform* top = Top();
    BuildPlatform* bottom = Bottom();
    // The player's card takes id 0, which gives the enemy card id 1 while its prefab id is 2. The
    // checks below can then tell the two numbers apart.
    Side({{"Gun Tower", 1},
          c.defence ? Proto{"Enemy Gun Tower", 2, _TowerType::Turret, c.cost}
                    : Proto{"Enemy Scout Units Factory", 2, _TowerType::Resource, c.cost}},
         1000);
    eng.random().Seed(21);
    // With totals of 10 and 1 a defence draw has a chance of 1 in 11, so 500 attempts all but
    // guarantee one. Draws of the other kind find no card and change neither money nor totals.
    AttemptsUntil([] { return !TowerManager::GetActiveTowerList().empty(); }, 500);

    ASSERT_EQ(TowerManager::GetActiveTowerList().size(), 1u);
    UnitTower* built = TowerManager::GetActiveTowerList()[0];
    EXPECT_EQ(built->prefabID, 2);
    BuildPlatform* home = c.defence ? bottom : top;
    // Nodes are numbered along the rows, so the centre of a 3x3 platform is 1 * 3 + 1 = 4 and that
    // of a 5x5 one is 2 * 5 + 2 = 12.
    const int centre = c.defence ? 4 : 12;
    EXPECT_EQ(built->buildPlatform.get(), &home->gameObject());
    EXPECT_EQ(built->nodeID, centre);
    EXPECT_TRUE(home->GetNode(centre)->IsOccupied());
    EXPECT_EQ(enemy_panel::current_money, 1000 - c.paid);
    EXPECT_EQ(ZORV::RscManager::GetMoney(), 100) << "the player's money is never touched";
    // The amount paid is added to the total of the kind that was bought, on top of the starting 10
    // and 1: a tower gives 60 and 1, a factory 10 and 41.
    EXPECT_EQ(EnemyPurchase::money_spended_for_defence, c.defence ? 10 + c.paid : 10);
    EXPECT_EQ(EnemyPurchase::money_spended_for_attack, c.defence ? 1 : 1 + c.paid);
    EXPECT_EQ(protos[1]->id, 1) << "the card id is the place in the buildable list";
    const std::vector<int> round{1};
    EXPECT_EQ(c.defence ? EnemyPurchase::defence_used_towers_ids : EnemyPurchase::attack_used_towers_ids,
              round);
    EXPECT_TRUE(
        (c.defence ? EnemyPurchase::attack_used_towers_ids : EnemyPurchase::defence_used_towers_ids).empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, Purchase, ::testing::ValuesIn(kPurchaseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemyBuy, UnaffordableCardIsNeverBought) {
    Bottom();
    // 180 is enough to pass the activity gate, so what stops the purchase is the price, one above
    // the money held.
    Side({{"Enemy Gun Tower", 1, _TowerType::Turret, 181}}, 180);
    Favour(true);
    eng.random().Seed(2);
    for (int i = 0; i < 200; ++i) {
        EnemyPurchase::try_to_enemy_buy();
    }
    EXPECT_TRUE(TowerManager::GetActiveTowerList().empty());
    EXPECT_EQ(enemy_panel::current_money, 180);
}

// Twenty one-tower platforms: ten rounds of two prototypes.
TEST_F(EnemyBuy, DefenceRoundBuysEachPrototypeOnceThenStartsAgain) {
    for (int i = 0; i < 20; ++i) {
        Bottom();
    }
    // All twenty towers cost 10 * 50 + 10 * 60 = 1100, so money never falls near the gate, and the
    // odds of defence stay above 0.998.
    Side({{"Enemy Gun Tower", 1, _TowerType::Turret, 50}, {"Enemy Cannon Tower", 2, _TowerType::Turret, 60}},
         100000);
    Favour(true);
    eng.random().Seed(5);
    std::vector<int> bought;
    std::vector<size_t> roundSizes;
    for (int i = 0; i < 3000 && bought.size() < 20; ++i) {
        const size_t before = TowerManager::GetActiveTowerList().size();
        EnemyPurchase::try_to_enemy_buy();
        // An attempt may buy nothing, so a purchase is recognised by the tower list growing.
        if (TowerManager::GetActiveTowerList().size() > before) {
            bought.push_back(PrefabIDs().back());
            // Read right after the purchase. The sizes run 1, 2, 1, 2: a full round stays listed
            // until the next purchase opens a new one.
            roundSizes.push_back(EnemyPurchase::defence_used_towers_ids.size());
        }
    }
    ASSERT_EQ(bought.size(), 20u);
    std::set<int> firsts;
    // Steps over pairs, one round each; the size asserted above guarantees that k + 1 exists.
    for (size_t k = 0; k < bought.size(); k += 2) {
        SCOPED_TRACE(k);
        EXPECT_NE(bought[k], bought[k + 1]) << "the second of a round is the one not yet bought";
        EXPECT_EQ(roundSizes[k], 1u);
        EXPECT_EQ(roundSizes[k + 1], 2u);
        firsts.insert(bought[k]);
    }
    // Ten rounds must include openings by either prototype. A round that began without one of them
    // would show here.
    EXPECT_EQ(firsts, (std::set<int>{1, 2})) << "both are candidates again after a round";
}

struct LateCardCase {
    const char* name;
    int level;
    std::set<int> bought;
};

// Card 28 has prefab 200 and card 29 prefab 201. The level limit lies between 8 and 9.
const LateCardCase kLateCardCases[] = {
    {"EarlyLevelsLeaveCard29OutOfBuyingAndOfTheRound", 8, {200}},
    {"FromLevelNineCard29IsBought", 9, {200, 201}},
};

struct LateAttackCard : EnemyBuy, ::testing::WithParamInterface<LateCardCase> {};

// Card ids 0-27 are the player's, 28 and 29 enemy factories. Eight one-building platforms.
TEST_P(LateAttackCard, RoundsStillEndWhileItIsHeldBack) {
    const LateCardCase& c = GetParam();
    for (int i = 0; i < 8; ++i) {
        Top();
    }
    std::vector<Proto> list;
    // Fillers that push the factories to ids 28 and 29. Their prefab ids start at 100, so a filler
    // bought by mistake would appear in the set.
    for (int i = 0; i < 28; ++i) {
        list.push_back({"Gun Tower", 100 + i});
    }
    list.push_back({"Enemy Scout Units Factory", 200, _TowerType::Resource, 40});
    list.push_back({"Enemy Tank Units Factory", 201, _TowerType::Resource, 40});
    Side(list, 100000);
    GameControl::current_lvl = c.level;
    Favour(false);
    eng.random().Seed(8);
    // On level 8 a round consists of card 28 alone. If the held-back card 29 still counted as
    // unbought, that round would never end and buying would stop after one factory.
    AttemptsUntil([] { return TowerManager::GetActiveTowerList().size() == 8; }, 3000);

    const std::vector<int> ids = PrefabIDs();
    ASSERT_EQ(ids.size(), 8u) << "every round ends, so the enemy keeps buying";
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()), c.bought);
    EXPECT_EQ(protos[29]->id, 29);
}

INSTANTIATE_TEST_SUITE_P(Levels, LateAttackCard, ::testing::ValuesIn(kLateCardCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------------------------ no room, upgrades

struct NoRoomCase {
    const char* name;
    bool defence;
    bool upgradesAllowed;
};

// Only a failed attack purchase opens upgrades, since upgrades apply to factories; a defence tower
// without room changes nothing.
const NoRoomCase kNoRoomCases[] = {
    {"AttackBuildingWithoutRoomTurnsUpgradesOn", false, true},
    {"DefenceTowerWithoutRoomLeavesThemOff", true, false},
};

struct NoRoom : EnemyBuy, ::testing::WithParamInterface<NoRoomCase> {};

// Every interior cell lies within four steps of the corner tower on the top platform, within three of
// the one on the bottom platform.
TEST_P(NoRoom, NothingIsBuiltOrPaid) {
    const NoRoomCase& c = GetParam();
    // Both platforms get a tower, so a purchase has no room on either list, whichever kind is
    // drawn.
    BuildPlatform* top = Top(7, 7);
    BuildPlatform* bottom = Bottom(5, 5);
    Side({{"Gun Tower", 1},
          {"Enemy Scout Units Factory", 2, _TowerType::Resource, 40},
          {"Enemy Gun Tower", 3, _TowerType::Turret, 50}},
         1000);
    // The player's own tower is used as the obstacle, so the two buildings counted below are not
    // the enemy's purchases.
    Place(0, top, 0);
    Place(0, bottom, 0);
    Favour(c.defence);
    eng.random().Seed(4);
    // One attempt is enough: Favour fixes the kind, and 1000 clears the activity gate.
    EnemyPurchase::try_to_enemy_buy();
    EXPECT_EQ(EnemyPurchase::is_upgrades_alowed, c.upgradesAllowed);
    EXPECT_EQ(TowerManager::GetActiveTowerList().size(), 2u);
    EXPECT_EQ(enemy_panel::current_money, 1000);
    // A card joins its round when it is bought, not when it is picked, so a failed attempt leaves
    // it available.
    EXPECT_TRUE(EnemyPurchase::attack_used_towers_ids.empty());
    EXPECT_TRUE(EnemyPurchase::defence_used_towers_ids.empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, NoRoom, ::testing::ValuesIn(kNoRoomCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Three factories side by side leave no room for a fourth. Only the enemy's one with a further level may
// be upgraded, once, with the enemy's money; one whose only way on is a change of type, and the same
// one at its last level, are left alone.
TEST_F(EnemyBuy, UpgradeTakesOnlyEnemyFactoriesWithAFurtherLevelAndOnlyTheEnemysMoney) {
    BuildPlatform* top = Top();
    // 70 pays for the upgrade at 30 and leaves 40, which would cover another. The money staying at
    // 40 is therefore a refusal and not a lack of funds.
    Side({{"Enemy Scout Units Factory", 1, _TowerType::Resource, 40},
          {"Enemy Rocket Units Factory", 2, _TowerType::Resource, 40},
          {"Scout Units Factory", 3, _TowerType::Resource, 40}},
         70);
    AddLevel(protos[0], 30);
    // The player's factory gets a further level as well, so its owner is the only thing that
    // excludes it.
    AddLevel(protos[2], 30);
    UnitTower* upgradable = Place(0, top, 0);
    UnitTower* lastLevel = Place(1, top, 1);
    UnitTower* players = Place(2, top, 2);
    // Gives this factory another type to turn into but no further level. The check below confirms
    // that type 1 is reported for it.
    lastLevel->upgradeTowerList.push_back(UnitTower::RefOf(protos[0]));
    ASSERT_EQ(lastLevel->GetUpgradeType(), 1);
    // All three must be finished, so that construction is not what keeps a factory from being
    // upgraded.
    ASSERT_TRUE(FramesUntil([&] {
        return !upgradable->InConstruction() && !lastLevel->InConstruction() && !players->InConstruction();
    }));
    // Set by hand in place of a failed attack purchase, which would turn it on too.
    EnemyPurchase::is_upgrades_alowed = true;
    Favour(false);
    eng.random().Seed(6);

    // Stops at the first change in money, so exactly one payment is examined.
    AttemptsUntil([] { return enemy_panel::current_money != 70; }, 300);
    EXPECT_EQ(enemy_panel::current_money, 40);
    EXPECT_TRUE(upgradable->is_upgrade_in_progress);
    EXPECT_FALSE(lastLevel->is_upgrade_in_progress);
    EXPECT_FALSE(players->is_upgrade_in_progress);
    EXPECT_EQ(ZORV::RscManager::GetMoney(), 100);

    for (int i = 0; i < 300; ++i) {
        EnemyPurchase::try_to_enemy_buy();
    }
    EXPECT_EQ(enemy_panel::current_money, 40) << "an upgrade under way is not paid for again";

    // Once the upgrade is finished the factory is at level 1, its last, so the next attempts have
    // nothing left to upgrade.
    ASSERT_TRUE(FramesUntil([&] { return !upgradable->InConstruction(); }));
    EXPECT_EQ(upgradable->level, 1);
    for (int i = 0; i < 300; ++i) {
        EnemyPurchase::try_to_enemy_buy();
    }
    EXPECT_EQ(enemy_panel::current_money, 40);
    EXPECT_FALSE(upgradable->is_upgrade_in_progress);
    // The same three objects in the same order: the upgrade works on the building in place and
    // neither replaces it nor adds one.
    EXPECT_EQ(TowerManager::GetActiveTowerList(), (std::vector<UnitTower*>{upgradable, lastLevel, players}));
    EXPECT_EQ(ZORV::RscManager::GetMoney(), 100);
    // The opponent has to filter out buildings without a further level before asking for an
    // upgrade, not rely on the request being refused with a warning.
    EXPECT_EQ(warnings.Count("no upgrade"), 0);
}

TEST_F(EnemyBuy, UpgradeWaitsForTheBuildingToStandAndForTheMoney) {
    // A factory in the middle of a 3x3 platform leaves no room for another, so any change in money
    // would have to come from an upgrade.
    BuildPlatform* top = Top(3, 3);
    Side({{"Enemy Scout Units Factory", 1, _TowerType::Resource, 40}}, 100);
    AddLevel(protos[0], 30);
    UnitTower* f = Place(0, top, 4);
    Frames(3);
    ASSERT_TRUE(f->InConstruction());
    EnemyPurchase::is_upgrades_alowed = true;
    eng.random().Seed(6);
    // Money stays below 180 throughout, so the activity gate turns many attempts away. A long
    // series makes sure that some get through, and that the refusals below mean something.
    auto attempts = [] {
        for (int i = 0; i < 300; ++i) {
            EnemyPurchase::try_to_enemy_buy();
        }
    };
    attempts();
    EXPECT_FALSE(f->is_upgrade_in_progress) << "not while it is being built";
    EXPECT_EQ(enemy_panel::current_money, 100);

    ASSERT_TRUE(FramesUntil([&] { return !f->InConstruction(); }));
    // One below the price of 30. The exact price, tried next, is accepted and leaves 0.
    enemy_panel::current_money = 29;
    attempts();
    EXPECT_FALSE(f->is_upgrade_in_progress);
    EXPECT_EQ(enemy_panel::current_money, 29);
    enemy_panel::current_money = 30;
    AttemptsUntil([&] { return f->is_upgrade_in_progress; }, 300);
    EXPECT_TRUE(f->is_upgrade_in_progress);
    EXPECT_EQ(enemy_panel::current_money, 0);
}

// ------------------------------------------------------------------------------------ reports

TEST(EnemyReportText, LeavesOutTheEnemyPrefixCountedInCharacters) {
    struct Case {
        const char* name;
        std::string unitName;
        std::string built;
    };
    // The Russian prefix with its space is 10 characters but 19 bytes in UTF-8; cutting 10 bytes
    // would remove just five letters. The English prefix is 6 characters. A name shorter than the
    // prefix, such as the four letters of the last case, must come through whole.
    const Case cases[] = {
        {"Bilingual", kCannon,
         "[ru]<size=24>Враг построил </size><size=24>'пушка'</size>[/ru][en]<size=22>Enemy have built "
         "</size>\n<size=22>Cannon Tower</size>[/en]"},
        {"UntaggedKeepsTheRussianWholeAndDropsEnemy", "Enemy Rare Resource Factory",
         "[ru]<size=24>Враг построил </size><size=24>'Enemy Rare Resource Factory'</size>[/ru][en]<size=22>"
         "Enemy have built </size>\n<size=22>Rare Resource Factory</size>[/en]"},
        {"ShortNamesStayWhole", "[ru]Танк[/ru][en]Tank[/en]",
         "[ru]<size=24>Враг построил </size><size=24>'Танк'</size>[/ru][en]<size=22>Enemy have built "
         "</size>\n<size=22>Tank</size>[/en]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EnemyPurchase::BuiltReport(c.unitName), c.built);
    }
    // The upgrade report has its own layout: the Russian name stands on a second line without
    // quotes, in a smaller size than in the report of a new building.
    EXPECT_EQ(EnemyPurchase::UpgradedReport(kScoutFactory),
              "[ru]<size=18>Враг улучшил </size>\n<size=18>завод разведчиков</size>[/ru][en]<size=22>Enemy "
              "have upgraded </size>\n<size=22>Scout Units Factory</size>[/en]");
}

// Selects both how the deal is brought about and which map the building stands on; an upgrade
// concerns a factory, so it follows the attack rule.
enum class Deal { Defence, Attack, Upgrade };

struct SeenCase {
    const char* name;
    Deal deal;
    bool ownMap;   // the player looks at their own map
    bool interact; // the level accepts interaction
    bool shown;
};

// A report appears when the building is on the map the player is not looking at: defence while on
// their own map, attack and upgrade while on the enemy's. Without interaction nothing is shown,
// even where the view would allow it.
const SeenCase kSeenCases[] = {
    {"DefenceWhileOnOwnMap", Deal::Defence, true, true, true},
    {"DefenceWhileOnEnemyMap", Deal::Defence, false, true, false},
    {"AttackWhileOnEnemyMap", Deal::Attack, false, true, true},
    {"AttackWhileOnOwnMap", Deal::Attack, true, true, false},
    {"UpgradeWhileOnOwnMap", Deal::Upgrade, true, true, false},
    {"UpgradeWhileOnEnemyMap", Deal::Upgrade, false, true, true},
    {"NotBeforeInteraction", Deal::Defence, true, false, false},
};

struct ReportShown : EnemyBuy, ::testing::WithParamInterface<SeenCase> {};

// The enemy's defence towers guard its own map; its factories stand on the player's map.

TEST_P(ReportShown, OnlyWhereThePlayerCannotSeeTheBuilding) {
    const SeenCase& c = GetParam();
    BuildPlatform* top = Top();
    BuildPlatform* bottom = Bottom();
    Side({{kCannon, 1, _TowerType::Turret, 50}, {kScoutFactory, 2, _TowerType::Resource, 40}}, 1000);
    AddLevel(protos[1], 30);
    // Copies, so that the callbacks stored in static hooks hold no reference to a local variable.
    const bool own = c.ownMap, interact = c.interact;
    ZORV::TowerManagerHooks::is_in_towers_mode = [own] { return own; };
    EconomyHooks::is_interact_available = [interact] { return interact; };
    std::vector<Vec3> aimed;
    EnemyPurchase::render_cam2_to = [&](Vec3 p) { aimed.push_back(p); };
    eng.random().Seed(12);

    std::string text;
    Vec3 at;
    int left = 0; // enemy money once the deal is done
    // The factory is placed directly, which raises no report, so the single popup expected below
    // can come only from the upgrade.
    if (c.deal == Deal::Upgrade) {
        UnitTower* f = Place(1, top, 12);
        ASSERT_TRUE(FramesUntil([&] { return !f->InConstruction(); }));
        EnemyPurchase::is_upgrades_alowed = true;
        // The cards cost 50 and 40, so 30 rules out a purchase and pays for the upgrade exactly,
        // leaving 0.
        enemy_panel::current_money = 30; // no card is affordable
        AttemptsUntil([&] { return f->is_upgrade_in_progress; }, 300);
        text = EnemyPurchase::UpgradedReport(kScoutFactory);
        at = f->GetPos();
    } else {
        const bool defence = c.deal == Deal::Defence;
        Favour(defence);
        // A single attempt settles it: the kind is fixed, the money clears the gate and the
        // platform is empty.
        EnemyPurchase::try_to_enemy_buy();
        text = EnemyPurchase::BuiltReport(defence ? kCannon : kScoutFactory);
        // The first building goes to the middle of its platform, cell 1, 1 of the 3x3 one or 2, 2
        // of the 5x5 one.
        at = defence ? Cell(bottom, 1, 1) : Cell(top, 2, 2);
        left = 1000 - (defence ? 50 : 40);
    }
    // Checked in the hidden cases too, where a missing report would otherwise also fit a deal that
    // never took place.
    EXPECT_EQ(enemy_panel::current_money, left) << "the deal went ahead";
    if (c.shown) {
        EXPECT_EQ(popups, std::vector<std::string>{text});
        ASSERT_EQ(aimed.size(), 1u);
        // The second camera is aimed at the building itself, within a small tolerance for
        // rounding.
        EXPECT_LT(engine::Distance(aimed[0], at), 1e-4f);
    } else {
        EXPECT_TRUE(popups.empty());
        EXPECT_TRUE(aimed.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Views, ReportShown, ::testing::ValuesIn(kSeenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------------------------ level lifecycle

TEST_F(EnemyBuy, LevelStartAdvanceAndRestartResetTheirShareOfTheState) {
    // Puts every field at a value no reset produces, so each step below shows which ones it
    // touches. It is repeated before each step to keep them independent.
    auto dirty = [] {
        EnemyPurchase::money_spended_for_defence = 500;
        EnemyPurchase::money_spended_for_attack = 700;
        EnemyPurchase::attack_used_towers_ids = {3};
        EnemyPurchase::defence_used_towers_ids = {4};
        EnemyPurchase::is_upgrades_alowed = true;
    };
    dirty();
    // Resets the two totals to 10 and 1 and leaves the rounds alone.
    GameControl::hooks.resetEnemyPurchaseCounters();
    EXPECT_EQ(EnemyPurchase::money_spended_for_defence, 10);
    EXPECT_EQ(EnemyPurchase::money_spended_for_attack, 1);
    EXPECT_EQ(EnemyPurchase::attack_used_towers_ids, std::vector<int>{3});

    dirty();
    // The reverse: sets the activity factor and empties both rounds, while the totals keep their
    // values.
    GameControl::hooks.applyEnemyStrength(GameControl::StrengthOf(6));
    EXPECT_FLOAT_EQ(EnemyPurchase::enemy_activity_kf, 0.51f);
    EXPECT_TRUE(EnemyPurchase::attack_used_towers_ids.empty());
    EXPECT_TRUE(EnemyPurchase::defence_used_towers_ids.empty());
    EXPECT_EQ(EnemyPurchase::money_spended_for_attack, 700);

    dirty();
    // A restart empties the rounds too, but the permission to upgrade survives it.
    GameControl::RestartLevel();
    EXPECT_TRUE(EnemyPurchase::attack_used_towers_ids.empty());
    EXPECT_TRUE(EnemyPurchase::defence_used_towers_ids.empty());
    EXPECT_TRUE(EnemyPurchase::is_upgrades_alowed) << "kept for the rest of the run";
}

TEST_F(EnemyBuy, CardRefreshMakesTheAttemptUntilTheCardHandBringsItsOwn) {
    Side({{"Enemy Scout Units Factory", 1, _TowerType::Resource, 40}}, 1000);
    Favour(false);
    // InstallEconomyHooks fills this slot only when it is empty, so it is cleared before the
    // default is expected.
    EconomyHooks::update_availability_to_buy = {};
    ZORV::InstallEconomyHooks();
    ASSERT_TRUE(EconomyHooks::update_availability_to_buy);
    EconomyHooks::UpdateAvailabilityToBuy(100);
    // There is no platform, so a single attack attempt leaves its trace in this flag instead of in
    // a building.
    EXPECT_TRUE(EnemyPurchase::is_upgrades_alowed) << "one attempt ran";

    int own = 0;
    EconomyHooks::update_availability_to_buy = [&](int) { ++own; };
    // Installing again must leave the card hand's callback in place; the count of 1 shows that it
    // was the one called.
    ZORV::InstallEconomyHooks();
    EconomyHooks::UpdateAvailabilityToBuy(100);
    EXPECT_EQ(own, 1);
}

} // namespace
} // namespace placement_test
