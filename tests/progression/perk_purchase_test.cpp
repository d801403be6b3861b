// Perk statuses, purchases, wave unlocks and restored purchases.
#include "perk_fixture.h"

namespace perk_test {
namespace {

using Status = Perk::_Status;

TEST_F(PerkTest, BoughtPrerequisitesLeaveTheListForGood) {
    // Ids 0 and 1 are the catalogue's, so the text names them.
    Perk b = MakePerk(50, _PerkType::GainLife);
    b.prereq = {0, 1};
    // All three perks cost nothing, so only the prerequisites can hold back the third.
    Manager({MakePerk(0, _PerkType::GainLife), MakePerk(1, _PerkType::GainLife), b}, 10);
    EXPECT_EQ(At(50).UpdateStatus(), Status::PrereqNoMet);
    ASSERT_TRUE(Buy(0));
    EXPECT_EQ(At(50).UpdateStatus(), Status::PrereqNoMet);
    EXPECT_EQ(At(50).prereq, std::vector<int>{1});
    // Perk 0 is bought and gone from the list, so the text names the one requirement still open,
    // perk 1.
    EXPECT_EQ(At(50).GetDespUnavailable(), "require Better Supply");
    ASSERT_TRUE(Buy(1));
    EXPECT_EQ(At(50).UpdateStatus(), Status::Ready);
    EXPECT_TRUE(At(50).prereq.empty());
    EXPECT_EQ(At(50).GetDespUnavailable(), "");
}

TEST_F(PerkTest, StatusTestsRunInOrderAndTheLastFailingOneDecides) {
    ZORV::SpawnManager* spawn = Make<ZORV::SpawnManager>("SpawnManager", [](ZORV::SpawnManager&) {});
    // Level requirements are compared with this value: a minimum of 1 is met, a minimum of 2 is
    // not.
    ZORV::GameControl::highestLevelID = 1;
    // The wave index counts from zero, so a minimum of wave 3 is met at index 2. In the row with
    // two failures, the level is too low and the prerequisite is missing; the prerequisite is
    // tested later, and so gives both the status and the text.
    struct Case {
        const char* name;
        int minLevel, minWave, minPerkCount, waveIdx;
        bool prereq;
        Status want;
        const char* text;
    } cases[] = {
        {"min wave 3 at wave index 0", 0, 3, 0, 0, false, Status::InsufficientWave, "available after wave 3"},
        {"min wave 3 at wave index 1", 0, 3, 0, 1, false, Status::InsufficientWave, "available after wave 3"},
        {"min wave 3 at wave index 2", 0, 3, 0, 2, false, Status::Ready, ""},
        {"level too low", 2, 0, 0, 0, false, Status::InsufficientLvl, "available in later game"},
        {"level and prerequisite", 2, 0, 0, 0, true, Status::PrereqNoMet, "require Thicker Walls"},
        {"too few perks", 0, 0, 1, 0, false, Status::InsufficientPP,
         "available after 1 perks has been purchased"},
        {"level reached", 1, 0, 0, 0, false, Status::Ready, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Perk p = MakePerk(50, _PerkType::GainLife);
        p.minLevel = c.minLevel;
        p.minWave = c.minWave;
        p.minPerkCount = c.minPerkCount;
        if (c.prereq) {
            p.prereq = {0};
        }
        // Each case gets its own manager and records, so no status carries over from the row
        // before.
        Manager({MakePerk(0, _PerkType::GainLife), p});
        spawn->currentWaveIdx = c.waveIdx;
        EXPECT_EQ(At(50).UpdateStatus(), c.want);
        EXPECT_EQ(At(50).IsAvailable(), c.want == Status::Ready);
        EXPECT_EQ(At(50).GetDespUnavailable(), c.text);
    }
}

TEST_F(PerkTest, APaidPurchaseSpendsAppliesAndIsRecordedOnce) {
    Perk p = MakePerk(7, _PerkType::LifeGainWaveCleared);
    p.cost = 3;
    p.gain = 2;
    Manager({p}, 5);
    EXPECT_EQ(PerkManager::GetLifeGainOnWaveCleared(1), 1);
    ASSERT_TRUE(Buy(7));
    EXPECT_EQ(PerkManager::GetRsc(), 2);
    // The event carries the amount left, 5 - 3 = 2, not the amount spent.
    EXPECT_EQ(perkRscEvents, std::vector<int>{2});
    EXPECT_TRUE(At(7).IsPurchased());
    // The caller's 1 plus the perk's gain of 2.
    EXPECT_EQ(PerkManager::GetLifeGainOnWaveCleared(1), 3);
    // Bought already: refused, nothing paid or applied again.
    EXPECT_FALSE(Buy(7));
    EXPECT_EQ(PerkManager::GetRsc(), 2);
    EXPECT_EQ(PerkManager::GetLifeGainOnWaveCleared(1), 3);
    EXPECT_EQ(PerkManager::GetPurchasedPrefabIDList(), std::vector<int>{7});
    // Refusing a perk that is already bought shows no message, unlike a refusal for lack of funds.
    EXPECT_TRUE(popups.empty());
}

TEST_F(PerkTest, AnUnaffordablePurchaseChangesNothing) {
    Perk p = MakePerk(7, _PerkType::LifeGainWaveCleared);
    p.cost = 3;
    p.gain = 2;
    // Holds 2 of the 3 needed, so every check below must find the state as it was before the
    // attempt.
    Manager({p}, 2);
    EXPECT_FALSE(Buy(7));
    EXPECT_EQ(PerkManager::GetRsc(), 2);
    EXPECT_FALSE(At(7).IsPurchased());
    EXPECT_TRUE(PerkManager::GetPurchasedPrefabIDList().empty());
    EXPECT_EQ(PerkManager::GetLifeGainOnWaveCleared(1), 1);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_NE(popups[0].find("Insufficient"), std::string::npos) << popups[0];
    // Before the level-start popup has closed the refusal is silent.
    ZORV::EconomyHooks::is_interact_available = [] { return false; };
    EXPECT_FALSE(Buy(7));
    EXPECT_EQ(popups.size(), 1u);
}

TEST_F(PerkTest, AMoneyPurchaseWhoseSpendIsRefusedIsNoPurchase) {
    Money(500);
    Perk ok = MakePerk(1, _PerkType::LifeGainWaveCleared);
    ok.costRsc = {120};
    ok.gain = 1;
    // Two entries for a one-resource game: the check lets it by, the spend refuses it.
    Perk bad = ok;
    bad.prefabID = 2;
    bad.costRsc = {10, 10};
    PerkManager* m = Manager({ok, bad});
    // Switches payment from perk currency to the money manager, so costRsc is what counts. The
    // perk currency here is 0.
    m->useRscManagerForCost = true;
    EXPECT_FALSE(Buy(2));
    // The spend has to succeed before the perk is marked or applied; otherwise a refused payment
    // would still hand out the gain.
    EXPECT_FALSE(At(2).IsPurchased());
    EXPECT_EQ(ZORV::RscManager::GetMoney(), 500);
    EXPECT_EQ(PerkManager::GetLifeGainOnWaveCleared(1), 1);
    EXPECT_EQ(popups.size(), 1u);
    ASSERT_TRUE(Buy(1));
    // 500 - 120 = 380: the refused attempt took nothing.
    EXPECT_EQ(ZORV::RscManager::GetMoney(), 380);
    EXPECT_EQ(PerkManager::GetLifeGainOnWaveCleared(1), 2);
}

TEST_F(PerkTest, ClearedWavesGrantTheirPerksForFree) {
    Perk at2 = MakePerk(2, _PerkType::LifeGainWaveCleared);
    at2.autoUnlockOnWave = 2;
    // Far above the single point the manager holds, so a grant that charged for the perk could not
    // go unnoticed.
    at2.cost = 9;
    at2.gain = 1;
    Perk at3 = at2;
    at3.prefabID = 3;
    at3.autoUnlockOnWave = 3;
    Perk never = at2;
    never.prefabID = 4;
    never.autoUnlockOnWave = 0;
    Manager({at2, at3, never}, 1);
    struct Step {
        int wave;
        std::vector<int> purchased;
    } steps[] = {{0, {}}, {1, {}}, {2, {2}}, {5, {2, 3}}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.wave);
        PerkManager::WaveCleared(s.wave);
        EXPECT_EQ(PerkManager::GetPurchasedPrefabIDList(), s.purchased);
    }
    EXPECT_EQ(PerkManager::GetRsc(), 1);
    // Two granted perks of gain 1 each, counted once although several waves were cleared after the
    // first grant.
    EXPECT_EQ(PerkManager::GetLifeGainOnWaveCleared(0), 2);
    // Granted while its button was on show: it cannot be bought a second time.
    EXPECT_FALSE(Buy(2));
}

TEST_F(PerkTest, APurchaseRestoredAtStartActsUnpaidAndIsListedOnce) {
    Perk p = MakePerk(7, _PerkType::LifeGainWaveCleared);
    p.cost = 3;
    p.gain = 4;
    // The saved list names perk 7 twice, and the 3 points held would exactly cover its cost, so
    // both a repeated and a charged restore would show.
    Manager({MakePerk(1, _PerkType::GainLife), p}, 3, {7, 7});
    EXPECT_TRUE(At(7).IsPurchased());
    EXPECT_FALSE(At(1).IsPurchased());
    EXPECT_EQ(PerkManager::GetRsc(), 3);
    EXPECT_EQ(PerkManager::GetPurchasedPrefabIDList(), std::vector<int>{7});
    // 0 + 4; applying the repeated id again would give 8.
    EXPECT_EQ(PerkManager::GetLifeGainOnWaveCleared(0), 4);
}

TEST_F(PerkTest, AManagerStartsWithFreshGainsAndNoneIsNeutral) {
    Perk gain = MakePerk(1, _PerkType::RscGainCreepDestroyed, _EffType::Multiplier);
    gain.gain = 2;
    // A per-resource factor of 1 leaves the perk's gain of 2 as the only change: 5 * 2 * 1 = 10.
    gain.gainList = {1};
    Perk life = MakePerk(2, _PerkType::LifeGainWaveCleared, _EffType::Multiplier);
    life.gain = 3;
    {
        Manager({gain, life}, 0);
        ASSERT_TRUE(Buy(1));
        ASSERT_TRUE(Buy(2));
        std::vector<float> reward{5};
        EXPECT_EQ(PerkManager::ApplyRscGainCreepKilled(reward), std::vector<float>{10});
        EXPECT_EQ(PerkManager::GetLifeGainOnWaveCleared(1), 3);
        eng.world().Destroy(&PerkManager::instance->gameObject());
        // The destruction has to be carried out before the next checks, which rely on there being
        // no manager.
        eng.world().FlushDestroyed();
    }
    // No manager: nothing is changed, though the factors of the last scene still stand.
    ASSERT_FALSE(PerkManager::IsEnabled());
    std::vector<float> reward{5};
    EXPECT_EQ(PerkManager::ApplyRscGainCreepKilled(reward), std::vector<float>{5});
    EXPECT_EQ(PerkManager::GetLifeGainOnWaveCleared(1), 1);
    // A restarted level buys the same perks again without compounding the earlier attempt.
    Manager({gain, life}, 0);
    // Checked before buying anything, to show that starting the manager cleared the old factor of
    // 3.
    EXPECT_EQ(PerkManager::GetLifeGainOnWaveCleared(1), 1);
    ASSERT_TRUE(Buy(1));
    ASSERT_TRUE(Buy(2));
    reward = {5};
    // Factors kept from the first attempt would give 5 * 2 * 2 = 20 here, and 9 for the life gain
    // below.
    EXPECT_EQ(PerkManager::ApplyRscGainCreepKilled(reward), std::vector<float>{10});
    EXPECT_EQ(PerkManager::GetLifeGainOnWaveCleared(1), 3);
}

TEST_F(PerkTest, ResourceGainPerksTakeOnlyAWarningLine) {
    Perk p = MakePerk(3, _PerkType::GainRsc);
    p.gainList = {50};
    Money(100);
    Manager({p}, 1);
    ASSERT_TRUE(Buy(3));
    // The purchase itself succeeds, but the 50 in gainList never reaches the money manager.
    EXPECT_EQ(ZORV::RscManager::GetMoney(), 100);
    EXPECT_TRUE(warnings.Has("resource-gain perk gives nothing"));
}

TEST_F(PerkTest, AMenuSceneManagerBuysWithoutApplying) {
    Perk p = MakePerk(7, _PerkType::LifeGainWaveCleared);
    p.gain = 2;
    PerkManager* m = Manager({p}, 1);
    // Set after the start and before the purchase, since it is the purchase that must leave the
    // gain out.
    m->inGameScene = false;
    ASSERT_TRUE(Buy(7));
    EXPECT_TRUE(At(7).IsPurchased());
    // The perk counts as bought, yet the answer stays at the caller's 1 instead of 1 + 2 = 3.
    EXPECT_EQ(PerkManager::GetLifeGainOnWaveCleared(1), 1);
}

} // namespace
} // namespace perk_test
