// Player commands on a small placement scene: they pass the checks of the player's own actions (the drop
// of a card on a node, the tower panel's buttons, the HUD's buttons) and refuse with the same messages.
#include <gtest/gtest.h>

#include "core/game_control.h"
#include "economy/placement_fixture.h"
#include "ui/apply_command.h"
#include "units/unit_tower.h"
#include "waves/spawn_manager.h"

namespace {

using engine::Vec3;
using placement_test::PlacementTest;
using ZORV::CommandAction;
using ZORV::PlayerCommand;
using ZORV::TowerManager;
using ZORV::UnitTower;

// Runs player commands through ZORV::ApplyCommand on a small placement scene and checks the return
// value, the money, the towers on the nodes and the messages shown. Scene() has to come first in a
// test, because it fills the prototypes and the platform that the commands refer to. Place and On
// then build commands aimed at that platform, and Frames lets construction, sales and upgrades run
// between them. Placement refusals are driven by a table, while the other actions have a test
// each. The last test checks a parsed command file against the scene without applying it.
struct CommandTest : PlacementTest {
    // Money 100; a 5x5 platform "Platform" at the origin; a gun tower (50, two levels, upgrade 40, sells
    // for 25), a mine (30), a factory (40) and an enemy gun tower (10).
    void Scene(int money = 100, std::vector<int> unavailableOnPlatform = {}) {
        Manager({money, 0});
        Catalogue({{"Gun Tower", 1},
                   {"Mine", 2, ZORV::_TowerType::Mine, 30},
                   {"Factory", 3, ZORV::_TowerType::Resource, 40},
                   {"Enemy Gun Tower", 4, ZORV::_TowerType::Turret, 10}});
        // The copy is taken before the sell value is set below, so the 25 belongs to the first
        // level only. The second level differs from the first just in its cost, which is the price
        // of the upgrade.
        ZORV::Stats next = protos[0]->statsList[0];
        next.cost = {40, 0};
        protos[0]->statsList[0].sellValue = {25, 0};
        protos[0]->statsList.push_back(next);
        platform = Platform("Platform", Vec3{0, 0, 0}, 5, 5);
        platform->unavailablePrefabIDList = std::move(unavailableOnPlatform);
        Towers();
        Settle();
    }
    // Static, because PlaceCases builds its commands outside any fixture object. The prototype is
    // an index into protos, and the node counts along the first coordinate first: (2, 2) on the
    // 5x5 platform is 2 + 2 * 5 = 12.
    static PlayerCommand Place(int proto, int node, const char* on = "Platform") {
        PlayerCommand c;
        c.action = CommandAction::Place;
        c.prototype = proto;
        c.platform = on;
        c.node = node;
        return c;
    }
    // Reuses Place for the platform and node, then swaps the action. Each call returns a fresh
    // command, so an option or mode set on an earlier one does not carry over.
    static PlayerCommand On(CommandAction a, int node) {
        PlayerCommand c = Place(-1, node);
        c.action = a;
        c.prototype = -1;
        return c;
    }
    // Looks the node up anew on each call, so it gives null after a sale and the new tower after
    // an upgrade to another template.
    UnitTower* TowerOn(int node) { return ZORV::TowerAt({platform, node}); }
    int Money() { return ZORV::RscManager::GetMoney(); }
};

struct PlaceCase {
    const char* name;
    int money;
    // These are the ids given in Catalogue, which differ from the index in the command: the gun
    // tower has id 1 but is prototype 0.
    std::vector<int> unavailable; // prototype ids refused by the platform
    PlayerCommand command;
    bool applied;
    std::string_view message; // empty for none
    int moneyAfter;
};

// GoogleTest calls this to show the parameter in its output, and finds it because it sits in the
// same namespace as PlaceCase.
void PrintTo(const PlaceCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<PlaceCase> PlaceCases() {
    const int centre = 12, edge = 10; // (2, 2) has a full ring of cells, (0, 2) does not
    // Node -1 and an empty platform name leave the point as the only target of this command.
    PlayerCommand byPoint = CommandTest::Place(1, -1);
    byPoint.platform.clear();
    byPoint.point = engine::Vec3{0.1f, 0, -0.2f}; // inside the centre cell
    PlayerCommand farPoint = byPoint;
    farPoint.point = engine::Vec3{20, 0, 20};
    // Each refused row leaves the money as it was. The factory is tried on node 11, which is (1,
    // 2): one cell lies on its near side, enough for a single ring but not for two. Prototype 9 is
    // beyond the four in the catalogue and is refused without a message, unlike the unknown
    // platform.
    return {
        {"free cell", 100, {}, CommandTest::Place(0, centre), true, "", 50},
        {"point over a cell", 100, {}, byPoint, true, "", 70},
        {"point off every platform", 100, {}, farPoint, false, text_localization::invalid_pb, 100},
        {"unaffordable",
         30,
         {},
         CommandTest::Place(0, centre),
         false,
         text_localization::insuffiecent_res,
         30},
        {"enemy prototype",
         100,
         {},
         CommandTest::Place(3, centre),
         false,
         text_localization::invalid_pb,
         100},
        {"cell without a full ring",
         100,
         {},
         CommandTest::Place(0, edge),
         false,
         text_localization::invalid_pb,
         100},
        {"factory needs two rings",
         100,
         {},
         CommandTest::Place(2, centre - 1),
         false,
         text_localization::invalid_pb,
         100},
        {"prototype the platform refuses",
         100,
         {1},
         CommandTest::Place(0, centre),
         false,
         text_localization::invalid_pb,
         100},
        {"no such prototype", 100, {}, CommandTest::Place(9, centre), false, "", 100},
        {"no such platform",
         100,
         {},
         CommandTest::Place(0, centre, "Nowhere"),
         false,
         text_localization::invalid_pb,
         100},
    };
}

struct PlaceTest : CommandTest, ::testing::WithParamInterface<PlaceCase> {};

// An applied command must leave exactly one tower and the reduced money; a refused one must leave
// no tower and the full money.
TEST_P(PlaceTest, PlacesOnlyWhereThePlayersDropWould) {
    const PlaceCase& pc = GetParam();
    Scene(pc.money, pc.unavailable);
    EXPECT_EQ(ZORV::ApplyCommand(pc.command), pc.applied);
    EXPECT_EQ(Money(), pc.moneyAfter);
    EXPECT_EQ(TowerManager::GetActiveTowerList().size(), pc.applied ? 1u : 0u);
    if (!pc.message.empty()) {
        // Exactly one message is expected, so a refusal reported twice fails as well.
        EXPECT_EQ(Messages(pc.message), 1) << popups.size() << " messages";
    } else {
        // The streamed text is evaluated only when the check fails, which means popups has an
        // entry and front() is valid there.
        EXPECT_TRUE(popups.empty()) << popups.front();
    }
}

// GoogleTest accepts only letters, digits and underscores in these names, so "free cell" becomes
// "free_cell". The case names must stay distinct after that replacement.
INSTANTIATE_TEST_SUITE_P(Cases, PlaceTest, ::testing::ValuesIn(PlaceCases()), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n) {
        // The cast matters because std::isalnum is undefined for negative char values.
        ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    }
    return n;
});

TEST_F(CommandTest, OccupiedNodeIsRefusedAndPaysNothing) {
    Scene();
    ASSERT_TRUE(ZORV::ApplyCommand(Place(0, 12)));
    UnitTower* first = TowerOn(12);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->unitName, "Gun Tower");
    // The 50 left would pay for the mine at 30, so the refusal comes from the occupied node and
    // not from the money.
    EXPECT_FALSE(ZORV::ApplyCommand(Place(1, 12)));
    EXPECT_EQ(Messages(text_localization::invalid_pb), 1);
    EXPECT_EQ(Money(), 50);
    EXPECT_EQ(TowerOn(12), first);
    EXPECT_EQ(TowerManager::GetActiveTowerList().size(), 1u);
}

TEST_F(CommandTest, SellRefundsTheOwnTowerOnly) {
    Scene();
    ASSERT_TRUE(ZORV::ApplyCommand(Place(0, 12)));
    // Right after placing, the tower has not begun its construction; a sale now would be lost.
    EXPECT_FALSE(ZORV::ApplyCommand(On(CommandAction::Sell, 12)));
    // A few frames let the construction begin, after which the tower can be sold.
    Frames(3);
    EXPECT_FALSE(ZORV::ApplyCommand(On(CommandAction::Sell, 13))) << "nothing stands there";
    ASSERT_TRUE(ZORV::ApplyCommand(On(CommandAction::Sell, 12)));
    EXPECT_FALSE(ZORV::ApplyCommand(On(CommandAction::Sell, 12))) << "already being sold";
    Frames(100);
    EXPECT_EQ(TowerOn(12), nullptr);
    // 100 - 50 for the tower leaves 50, and the sale adds the first level's sell value of 25.
    EXPECT_EQ(Money(), 50 + 25);
    EXPECT_TRUE(TowerManager::GetActiveTowerList().empty());

    // The enemy's towers and the bases are not the player's to sell.
    auto enemy = TowerManager::BuildTower(protos[3], platform, 6, false);
    ASSERT_TRUE(enemy.ok);
    auto base = TowerManager::BuildTower(protos[0], platform, 8, false);
    ASSERT_TRUE(base.ok);
    // This tower comes from the same prototype that was sold above, so it is renamed to stand for
    // a base.
    base.tower->gameObject().SetName("Tower_Block_base");
    // Takes both towers past the fresh state in which even the player's own tower is refused.
    Frames(80);
    EXPECT_FALSE(ZORV::ApplyCommand(On(CommandAction::Sell, 6)));
    EXPECT_FALSE(ZORV::ApplyCommand(On(CommandAction::Sell, 8)));
    // The accepted sale had removed its tower after this many frames, so a sale wrongly started
    // here would show.
    Frames(100);
    EXPECT_NE(TowerOn(6), nullptr);
    EXPECT_NE(TowerOn(8), nullptr);
    EXPECT_EQ(Money(), 75);
}

TEST_F(CommandTest, UpgradeFollowsTheTowerPanel) {
    // 130 - 50 leaves 80, enough for the upgrade at 40, so the first two refusals are about the
    // construction alone.
    Scene(130);
    ASSERT_TRUE(ZORV::ApplyCommand(Place(0, 12)));
    UnitTower* t = TowerOn(12);
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(ZORV::ApplyCommand(On(CommandAction::Upgrade, 12)));
    Frames(3);
    EXPECT_FALSE(ZORV::ApplyCommand(On(CommandAction::Upgrade, 12)));
    // The count covers both attempts: the one right after placing and the one with construction
    // under way.
    EXPECT_EQ(Messages(text_localization::build_in_progress), 2);
    Frames(100);
    ASSERT_FALSE(t->InConstruction());

    // Sets the money directly to one less than the upgrade costs.
    ZORV::RscManager::GetResourceList()->at(0) = 39;
    EXPECT_FALSE(ZORV::ApplyCommand(On(CommandAction::Upgrade, 12)));
    EXPECT_EQ(Messages(text_localization::insuffiecent_res), 1);
    EXPECT_EQ(t->level, 0);
    EXPECT_FALSE(t->is_upgrade_in_progress);

    ZORV::RscManager::GetResourceList()->at(0) = 45;
    ASSERT_TRUE(ZORV::ApplyCommand(On(CommandAction::Upgrade, 12)));
    // The 40 is taken when the command is accepted, not when the upgrade finishes.
    EXPECT_EQ(Money(), 5);
    EXPECT_FALSE(ZORV::ApplyCommand(On(CommandAction::Upgrade, 12)));
    // With 5 left the upgrade is unaffordable too, yet the message is the one about the running
    // upgrade.
    EXPECT_EQ(Messages(text_localization::upgrade_in_progress), 1);
    Frames(100);
    // Levels count from 0, so 1 is the last of the two entries in statsList.
    EXPECT_EQ(t->level, 1);
    // Plenty of money, so that the missing third level is the reason for the refusal.
    ZORV::RscManager::GetResourceList()->at(0) = 500;
    EXPECT_FALSE(ZORV::ApplyCommand(On(CommandAction::Upgrade, 12)));
    EXPECT_EQ(Messages(text_localization::upgrade_unaviable), 1);
    EXPECT_EQ(Money(), 500);

    auto enemy = TowerManager::BuildTower(protos[3], platform, 6, false);
    ASSERT_TRUE(enemy.ok);
    Frames(80);
    EXPECT_FALSE(ZORV::ApplyCommand(On(CommandAction::Upgrade, 6)));
    EXPECT_EQ(Money(), 500);
}

TEST_F(CommandTest, UpgradeOptionPicksTheButtonsTemplate) {
    Scene(200);
    // The gun's last level leads on to two other towers; the second costs 40 (the factory).
    protos[0]->statsList.resize(1);
    protos[0]->upgradeTowerList = {UnitTower::RefOf(protos[1]), UnitTower::RefOf(protos[2])};
    ASSERT_TRUE(ZORV::ApplyCommand(Place(0, 12)));
    Frames(100);
    ASSERT_EQ(Money(), 150);
    PlayerCommand up = On(CommandAction::Upgrade, 12);
    // Options count from 0, so with two templates 2 is the first one out of range.
    up.option = 2;
    EXPECT_FALSE(ZORV::ApplyCommand(up)) << "only two templates";
    EXPECT_EQ(Messages(text_localization::upgrade_unaviable), 1);
    EXPECT_EQ(Money(), 150);
    up.option = 1;
    ASSERT_TRUE(ZORV::ApplyCommand(up));
    Frames(100);
    ASSERT_NE(TowerOn(12), nullptr);
    EXPECT_EQ(TowerOn(12)->unitName, "Factory");
    // 150 - 40 for the factory. The mine, option 0, costs 30 and would have left 120.
    EXPECT_EQ(Money(), 110);
}

TEST_F(CommandTest, TargetModeSetsTheOwnTurretsPriority) {
    Scene(200);
    ASSERT_TRUE(ZORV::ApplyCommand(Place(0, 12)));
    ASSERT_TRUE(ZORV::ApplyCommand(Place(1, 6)));
    auto enemy = TowerManager::BuildTower(protos[3], platform, 8, false);
    ASSERT_TRUE(enemy.ok);
    Frames(100);
    PlayerCommand aim = On(CommandAction::TargetMode, 12);
    // Going back to 0 after 3 shows that 0 is really written and not taken as "no mode given".
    for (int m : {3, 0, 4}) {
        aim.mode = m;
        ASSERT_TRUE(ZORV::ApplyCommand(aim));
        EXPECT_EQ(int(TowerOn(12)->targetMode), m);
    }
    aim = On(CommandAction::TargetMode, 6);
    aim.mode = 2;
    EXPECT_FALSE(ZORV::ApplyCommand(aim)) << "a mine does not aim";
    aim = On(CommandAction::TargetMode, 8);
    EXPECT_FALSE(ZORV::ApplyCommand(aim)) << "not the player's";
    EXPECT_EQ(int(enemy.tower->targetMode), 0);
    EXPECT_FALSE(ZORV::ApplyCommand(On(CommandAction::TargetMode, 13))) << "nothing there";
}

TEST_F(CommandTest, NextWaveSpeedAndPauseAreTheHudButtons) {
    Scene();
    eng.world().CreateObject("GameControl")->AddComponent<ZORV::GameControl>();
    auto* sm = eng.world().CreateObject("SpawnManager")->AddComponent<ZORV::SpawnManager>();
    sm->waveList.resize(2);
    sm->spawnCDType = ZORV::_SpawnCDType::None;
    // Runs after the wave list and the countdown type are set, so that it sees both.
    ZORV::SpawnManager::Init();
    Settle();
    PlayerCommand c;
    c.action = CommandAction::NextWave;
    ASSERT_TRUE(ZORV::ApplyCommand(c));
    EXPECT_TRUE(ZORV::GameControl::HasGameStarted());
    EXPECT_EQ(ZORV::SpawnManager::GetCurrentWaveIndex(), 0);
    // Without a countdown the button waits until the wave is over; the unit-less wave clears once spawned.
    EXPECT_FALSE(ZORV::ApplyCommand(c));
    // Enough frames for the empty wave to spawn and clear.
    Frames(3);
    ASSERT_TRUE(ZORV::ApplyCommand(c));
    EXPECT_EQ(ZORV::SpawnManager::GetCurrentWaveIndex(), 1);

    // A lambda, so that the time scale is read again at each check.
    auto scale = [] { return float(engine::Time::timeScale()); };
    c.action = CommandAction::Speed;
    c.fast = true;
    ASSERT_TRUE(ZORV::ApplyCommand(c));
    EXPECT_FLOAT_EQ(scale(), ZORV::GameControl::quick_time_scale);
    c.action = CommandAction::Pause;
    c.pause = true;
    ASSERT_TRUE(ZORV::ApplyCommand(c));
    EXPECT_FLOAT_EQ(scale(), ZORV::GameControl::pause_time_scale);
    c.pause = false;
    ASSERT_TRUE(ZORV::ApplyCommand(c));
    // Fast speed was on before the pause, but resuming goes to the slow scale; the earlier speed
    // is not restored.
    EXPECT_FLOAT_EQ(scale(), ZORV::GameControl::slow_time_scale);
    c.action = CommandAction::Speed;
    c.fast = false;
    ASSERT_TRUE(ZORV::ApplyCommand(c));
    EXPECT_FLOAT_EQ(scale(), ZORV::GameControl::slow_time_scale);

    // Once the game is over nothing more is taken.
    ZORV::GameControl::EndGame();
    // The command still holds the Speed action from above, so this asks for fast speed.
    c.fast = true;
    EXPECT_FALSE(ZORV::ApplyCommand(c));
    EXPECT_FLOAT_EQ(scale(), ZORV::GameControl::slow_time_scale);
    // The node is free and the money suffices, so only the ended game stands in the way.
    EXPECT_FALSE(ZORV::ApplyCommand(Place(0, 12)));
    EXPECT_EQ(Money(), 100);
}

TEST_F(CommandTest, FileIsCheckedAgainstTheScenesPlatforms) {
    Scene();
    ZORV::CommandFile f = ZORV::ParseCommands(
        "{\"step\":0,\"action\":\"next_wave\"}\n"
        "{\"step\":1,\"action\":\"place\",\"prototype\":0,\"platform\":\"Platform\",\"node\":24}\n"
        "{\"step\":2,\"action\":\"sell\",\"point\":[50,0,50]}\n");
    ASSERT_EQ(f.error, "");
    // Node 24 is the last of the 25. The sale's point lies far off the platform and still passes,
    // since a point is not matched to a platform here.
    EXPECT_EQ(ZORV::CheckCommandsAgainstScene(f), "");
    f = ZORV::ParseCommands("{\"step\":0,\"action\":\"next_wave\"}\n\n"
                            "{\"step\":1,\"action\":\"sell\",\"platform\":\"Platfrom\",\"node\":3}\n");
    EXPECT_EQ(ZORV::CheckCommandsAgainstScene(f), "line 3: unknown platform \"Platfrom\"");
    f = ZORV::ParseCommands("{\"step\":1,\"action\":\"sell\",\"platform\":\"Platform\",\"node\":25}\n");
    // Nodes run from 0 to 24, so 25 is one past the end.
    EXPECT_EQ(ZORV::CheckCommandsAgainstScene(f), "line 1: platform \"Platform\" has no node 25 (it has 25)");
}

} // namespace
