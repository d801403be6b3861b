// The level's object pools are filled when the level starts, so its first wave takes ready copies of
// units, shots and effects instead of copying templates mid-play.
#include <gtest/gtest.h>

#include "presentation/object_pool.h"
#include "screens/level_fixture.h"
#include "waves/spawn_manager.h"

namespace {

struct LevelPools : zorv_test::LevelFixture {
    // Plays until the first wave is cleared (both sides' columns spawned and gone); how many copies the
    // pools made on demand meanwhile.
    int MadeDuringFirstWave() {
        ZORV::ObjectPoolManager* pools = ZORV::ObjectPoolManager::instance.get();
        EXPECT_NE(pools, nullptr);
        if (!pools) {
            return -1;
        }
        const int before = pools->madeOnSpawn;
        PlayUntil([] { return ZORV::SpawnManager::GetTally().waves_cleared >= 1; }, 600);
        EXPECT_GE(ZORV::SpawnManager::GetTally().waves_cleared, 1);
        EXPECT_GT(ZORV::SpawnManager::GetTally().spawned_blue + ZORV::SpawnManager::GetTally().spawned_orange, 0);
        return pools->madeOnSpawn - before;
    }
};

TEST_F(LevelPools, FirstWaveTakesOnlyCopiesMadeAtLevelStart) {
    for (int level : {1, 2, 5}) {
        SCOPED_TRACE(level);
        ZORV::ResetGameStatics();
        Load(level);
        ZORV::ObjectPoolManager* pools = ZORV::ObjectPoolManager::instance.get();
        ASSERT_NE(pools, nullptr);
        // Before any wave: pools exist for the creeps and their shots, all idle.
        EXPECT_GT(pools->poolList.size(), 4u);
        for (const ZORV::Pool& p : pools->poolList) {
            EXPECT_FALSE(p.inactiveList.empty()) << p.prefab->name();
        }
        EXPECT_EQ(MadeDuringFirstWave(), 0);
    }
}

TEST_F(LevelPools, WithoutThePlanTheFirstWaveCopiesTemplates) {
    // The same count seen failing the other way: pools made on first spawn are counted.
    auto plan = ZORV::ObjectPoolManager::planLevelPools;
    ZORV::ObjectPoolManager::planLevelPools = nullptr;
    Load(2);
    EXPECT_GT(MadeDuringFirstWave(), 0);
    ZORV::ObjectPoolManager::planLevelPools = plan;
}

} // namespace
