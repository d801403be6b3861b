// Perks in the level scene: bought through the player's command, they change what real towers and units
// do, and a replay that buys them ends in the same state.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/catalogue_check.h"
#include "core/game_control.h"
#include "core/language.h"
#include "core/zorv.h"
#include "economy/rsc_manager.h"
#include "economy/tower_manager.h"
#include "map/build_platform.h"
#include "platform/engine/engine.h"
#include "progression/perk_manager.h"
#include "screens/register.h"
#include "support/shipped_data.h"
#include "support/warnings.h"
#include "ui/apply_command.h"
#include "ui/command_runner.h"
#include "ui/player_command.h"
#include "units/attack_info.h"
#include "units/unit_creep.h"
#include "units/unit_tower.h"
#include "waves/spawn_manager.h"

namespace {

using ZORV::PerkManager;

// Catalogue ids of data/DB/PerkDB.json.
constexpr int kBetterSupply = 1, kIncendiaryShells = 2, kBountyHunters = 9, kLongBarrels = 6;
// The two tower values are matched against a tower's prefabID, not against perk ids. That is why
// kCannonTower and kBetterSupply can both be 1 without meaning the same thing.
constexpr int kHeavyCannon = 15, kCannonTower = 1, kHeavyCannonTower = 37;

struct PerkLevel : ::testing::Test {
    // Declared before the engine, so it is built first and destroyed last and is there for the
    // engine's whole life.
    zorv_test::Warnings warnings;
    engine::Engine eng{zorv_test::ShippedData()};

    // The order matters: old statics go first, and the components are registered and the start
    // level chosen before the scene that uses them is loaded. ASSERT cannot be used in a
    // constructor, so a failed step is reported and the test body still runs.
    PerkLevel() {
        ZORV::ResetGameStatics();
        ZORV::RegisterGameComponents(eng.registry());
        ZORV::SetCurrentLanguage(ZORV::Language::English);
        EXPECT_EQ(ZORV::CheckRequiredCatalogues(), "");
        ZORV::GameControl::SetStartLevelOverride(2);
        EXPECT_TRUE(eng.LoadScene("Level"));
    }
    // A destructor's body runs before the members are destroyed, so the statics are cleared while
    // the engine still exists.
    ~PerkLevel() override { ZORV::ResetGameStatics(); }

    // Steps in whole frames and reads the frame time again on each turn. The time played may
    // therefore run over the request by a part of a frame.
    void Play(double seconds) {
        for (double t = 0; t < seconds; t += eng.world().clock().SimulatedFrameTime()) {
            eng.Frame();
        }
    }
    // Takes the same path as a player's command and applies it at once, without waiting for a
    // frame. The result tells whether the purchase went through, so refusals can be tested too.
    static bool Buy(int perk) {
        ZORV::PlayerCommand c;
        c.action = ZORV::CommandAction::Perk;
        c.perk = perk;
        return ZORV::ApplyCommand(c);
    }
    ZORV::UnitTower* BuildMid(const char* platform, const char* englishName) {
        ZORV::BuildPlatform* p = ZORV::FindPlatform(platform);
        ZORV::UnitTower* proto = nullptr;
        for (ZORV::UnitTower* t : ZORV::TowerManager::GetBuildableList()) {
            // The closing and opening tags make this a match on the whole English name: "Cannon
            // Tower" does not pick up a "Heavy Cannon Tower".
            if (t->unitName.find(std::string("[en]") + englishName + "[/en]") != std::string::npos) {
                proto = t;
            }
        }
        if (!p || !proto) {
            ADD_FAILURE() << platform << " / " << englishName;
            return nullptr;
        }
        const int cols = int(p->size.x), rows = int(p->size.y);
        // Nodes are numbered row by row. This takes the row just below half the count and the
        // middle column: with 8 columns and 6 rows it is (3 - 1) * 8 + 4 = 20. A platform needs at
        // least two rows, or the index turns negative.
        const int node = (rows / 2 - 1) * cols + cols / 2;
        EXPECT_TRUE(ZORV::TowerManager::BuildTower(proto, p, node, false).ok);
        ZORV::NodeTD* n = p->GetNode(node);
        engine::GameObject* o = n ? n->GetTower().get() : nullptr;
        // Null when the build put no tower on the node, so callers check the result before using
        // it.
        return o ? o->GetComponent<ZORV::UnitTower>() : nullptr;
    }
    // A live unit of the enemy's columns on the player's map.
    static ZORV::UnitCreep* OrangeCreep() {
        for (auto& r : *ZORV::SpawnManager::GetActiveUnitList()) {
            auto* c = dynamic_cast<ZORV::UnitCreep*>(r.get());
            if (c && c->is_orange() && !c->IsDestroyed()) {
                return c;
            }
        }
        return nullptr;
    }
    // Keeps the order and any repeats of the effects, so a comparison with a list also catches an
    // effect applied twice.
    static std::vector<int> EffectIDs(ZORV::Unit& u) {
        std::vector<int> ids;
        for (const ZORV::Effect& e : u.GetEffectOnHit()) {
            ids.push_back(e.prefabID);
        }
        return ids;
    }
};

TEST_F(PerkLevel, ThePerkCurrencyComesWithClearedWavesAndPaysForPerks) {
    ASSERT_TRUE(PerkManager::IsEnabled());
    const int start = PerkManager::GetRsc();
    Play(60);
    const int cleared = ZORV::SpawnManager::GetTally().waves_cleared;
    ASSERT_GT(cleared, 0);
    // Each cleared wave is worth exactly one point. The starting amount was read before playing,
    // so the difference is the waves' alone.
    EXPECT_EQ(PerkManager::GetRsc(), start + cleared);
    const int cost = PerkManager::GetPerk(kBetterSupply)->GetPurchaseCost();
    ASSERT_TRUE(Buy(kBetterSupply));
    EXPECT_EQ(PerkManager::GetRsc(), start + cleared - cost);
    EXPECT_FALSE(Buy(kBetterSupply));
}

TEST_F(PerkLevel, BoughtPerksChangeARealTowersHitsAndARealKillReward) {
    Play(0.1);
    // Enough points that a refused purchase in this test cannot be put down to the price.
    PerkManager::GainRsc(20);
    ZORV::UnitTower* cannon = BuildMid("FieldB", "Cannon Tower");
    ASSERT_NE(cannon, nullptr);
    EXPECT_TRUE(EffectIDs(*cannon).empty());
    const float range = cannon->GetAttackRange(false);
    ASSERT_TRUE(Buy(kIncendiaryShells));
    ASSERT_TRUE(Buy(kLongBarrels));
    // The cannon was built before the purchases, so the perks have to reach towers that already
    // stand, not only new ones.
    EXPECT_EQ(EffectIDs(*cannon), std::vector<int>{4});
    EXPECT_FLOAT_EQ(cannon->GetAttackRange(false), range * 1.15f);
    // The cannon's hits now set the enemy's units on fire.
    bool burning = false;
    // Gives the cannon up to 6000 frames to hit something and stops at the first burning unit, so
    // the test does not depend on when a unit comes into range.
    for (int frame = 0; frame < 6000 && !burning; ++frame) {
        eng.Frame();
        for (auto& r : *ZORV::SpawnManager::GetActiveUnitList()) {
            auto* c = dynamic_cast<ZORV::UnitCreep*>(r.get());
            // For a unit that is not a creep c is null; the empty list then keeps the loop body,
            // which uses c, from running.
            for (const ZORV::Effect& e : c ? c->allEffectList : std::vector<ZORV::Effect>{}) {
                burning = burning || (c->is_orange() && e.prefabID == 4);
            }
        }
    }
    EXPECT_TRUE(burning);

    // A kill pays one more once the bounty is bought.
    auto killReward = [] {
        ZORV::UnitCreep* c = OrangeCreep();
        if (!c) {
            ADD_FAILURE() << "no enemy unit on the player's map";
            return std::pair{0, 0};
        }
        const int base = c->rscGainOnDestroyed[0];
        const int before = ZORV::RscManager::GetMoney();
        // The damage is large enough to kill in one hit. Money is read just before and just after
        // with no frame between, so no other income gets into the difference.
        c->ApplyAttack(ZORV::AttackInfo(1e6f));
        return std::pair{ZORV::RscManager::GetMoney() - before, base};
    };
    Play(20);
    const auto [plain, base] = killReward();
    EXPECT_EQ(plain, base);
    ASSERT_TRUE(Buy(kBetterSupply));
    ASSERT_TRUE(Buy(kBountyHunters));
    Play(20);
    const auto [paid, base2] = killReward();
    // This is a different unit from the first, so the pay is compared with its own base: a unit
    // worth 5 pays 6. The base is read after the purchase, so the extra one is added on payment
    // and not written into the unit.
    EXPECT_EQ(paid, base2 + 1);
}

TEST_F(PerkLevel, ANewTowerPerkPutsItsTowerInTheCardsPlace) {
    Play(0.1);
    PerkManager::GainRsc(20);
    // Gives the place in the build list, or -1 when the tower is not offered. Empty entries are
    // skipped but still count as places.
    auto indexOf = [](int prefabID) {
        const auto list = ZORV::TowerManager::GetBuildableList();
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i] && list[i]->prefabID == prefabID) {
                return int(i);
            }
        }
        return -1;
    };
    const int cannon = indexOf(kCannonTower);
    ASSERT_GE(cannon, 0);
    EXPECT_EQ(indexOf(kHeavyCannonTower), -1);
    // Its prerequisites first, and not before the second wave; a refusal says why.
    std::vector<std::string> popups;
    // Declared after popups and therefore destroyed before it, since the callback holds a
    // reference to that vector.
    ZORV::Subscription<const std::string&, bool, bool> sub;
    sub.Set(ZORV::ZORV::onPopupMessageE, [&](const std::string& m, bool, bool) { popups.push_back(m); });
    const int rsc = PerkManager::GetRsc();
    EXPECT_FALSE(Buy(kHeavyCannon));
    // A refused purchase takes no points.
    EXPECT_EQ(PerkManager::GetRsc(), rsc);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0], "require Long Barrels");
    ASSERT_TRUE(Buy(kIncendiaryShells));
    ASSERT_TRUE(Buy(kLongBarrels));
    Play(40);
    // The index counts from zero, so 1 is the second wave.
    ASSERT_GE(ZORV::SpawnManager::GetCurrentWaveIndex(), 1);
    ASSERT_TRUE(Buy(kHeavyCannon));
    // The new tower stands at the old one's index and the old one is gone from the list: a
    // replacement, not an addition at the end.
    EXPECT_EQ(indexOf(kHeavyCannonTower), cannon);
    EXPECT_EQ(indexOf(kCannonTower), -1);
}

// Seed 7 with the level's command file and a few perks bought on the way, until the level ends.
uint64_t ReplayWithPerks(bool withPerks, int* purchased) {
    ZORV::ResetGameStatics();
    engine::EngineOptions o = zorv_test::ShippedData();
    o.seed = 7;
    engine::Engine eng(o);
    ZORV::RegisterGameComponents(eng.registry());
    ZORV::SetCurrentLanguage(ZORV::Language::English);
    ZORV::GameControl::SetStartLevelOverride(2);
    ZORV::CommandFile file = ZORV::LoadCommands(ZORV_SOURCE_DIR "/tests/screens/data/level2_commands.jsonl");
    EXPECT_EQ(file.error, "");
    if (withPerks) {
        for (const char* line : {R"({"step":5,"action":"perk","perk":2})", R"({"step":8000,"action":"perk","perk":1})",
                                 R"({"step":12000,"action":"perk","perk":9})"}) {
            ZORV::PlayerCommand c;
            std::string why;
            EXPECT_TRUE(ZORV::ParseCommand(line, c, why)) << why;
            file.commands.push_back(c);
        }
        // The perk commands were added at the end and have to move to their steps. A stable sort
        // keeps commands of the same step in the order they had, so each replay runs the same
        // sequence.
        std::stable_sort(file.commands.begin(), file.commands.end(),
                         [](const ZORV::PlayerCommand& a, const ZORV::PlayerCommand& b) { return a.step < b.step; });
    }
    EXPECT_TRUE(eng.LoadScene("Level"));
    ZORV::PlayerCommands commands;
    commands.Schedule(std::move(file.commands));
    auto& clock = eng.world().clock();
    // Stops at the end of the game or after 600 simulated seconds. The small margin absorbs
    // rounding in the summed frame times: a clock just short of 600 by less than 1e-9 does not get
    // one more frame.
    while (!ZORV::GameControl::IsGameOver() && clock.time() < 600.0 - 1e-9) {
        // Commands due at this step are handed over before the frame is simulated, so the frame
        // already sees their effect.
        commands.BeginFrame(eng);
        eng.Frame(clock.SimulatedFrameTime());
    }
    *purchased = PerkManager::GetPurchasedPerkCount();
    // The three perks the commands name, each bought (by the command or by the waves) at the end.
    for (int id : {2, 1, 9}) {
        const ZORV::Perk* p = PerkManager::GetPerk(id);
        // Reads as "if the perks were ordered, they are bought"; the run without perk commands
        // passes whatever it holds.
        EXPECT_TRUE(!withPerks || (p && p->IsPurchased())) << "perk " << id;
    }
    // The hash has to be taken before the reset below, while the statics still hold the finished
    // game.
    const uint64_t h = eng.StateHash();
    ZORV::ResetGameStatics();
    return h;
}

TEST(PerkReplay, PerkCommandsReplayToTheSameEndState) {
    int bought = 0, boughtAgain = 0, none = -1;
    const uint64_t first = ReplayWithPerks(true, &bought);
    EXPECT_EQ(ReplayWithPerks(true, &boughtAgain), first);
    // Without this, a hash blind to perks would pass the equality above.
    EXPECT_NE(ReplayWithPerks(false, &none), first);
    // The commands buy perks beyond those the cleared waves unlock by themselves (which of those the waves
    // reach depends on how the bought perks change the game, so the difference is not always three).
    EXPECT_GT(bought, none);
    EXPECT_GE(bought, 3);
    EXPECT_EQ(boughtAgain, bought);
}

} // namespace
