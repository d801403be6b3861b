// The shipped tower, creep and effect catalogues load as battle units whose kinds and effects make sense.
#include <gtest/gtest.h>

#include "core/unit_db.h"
#include "platform/engine/engine.h"
#include "support/shipped_data.h"
#include "units/battle_hooks.h"
#include "units/effect_catalogue.h"
#include "units/register.h"
#include "units/unit_creep.h"
#include "units/unit_tower.h"

namespace {
// Loads the shipped data into a real engine and walks the tower and creep lists, checking that
// entries have the right unit type and usable values. The fixture registers the unit components
// and empties the static catalogues before a test asks for a list, and empties them again
// afterwards. A missing catalogue skips the test instead of failing it.
struct ShippedCatalogues : ::testing::Test {
    // As a member it is built before the constructor body, which needs its registry, and destroyed
    // after the destructor body, so the catalogues are released while the engine still exists.
    engine::Engine eng{zorv_test::ShippedData()};
    ShippedCatalogues() {
        ZORV::BattleHooks::Clear();
        ZORV::RegisterUnitComponents(eng.registry());
        ZORV::Tower_DB::Reset();
        ZORV::Creep_DB::Reset();
        ZORV::EffectCatalogue::Unload();
    }
    ~ShippedCatalogues() override {
        ZORV::Tower_DB::Reset();
        ZORV::Creep_DB::Reset();
        ZORV::EffectCatalogue::Unload();
    }
};
} // namespace

TEST_F(ShippedCatalogues, EveryTowerKindIsPresentAndEveryOnHitEffectExists) {
    auto* list = ZORV::Tower_DB::GetList(false);
    if (!list) {
        GTEST_SKIP() << "no tower catalogue in data/";
    }
    int turrets = 0, aoe = 0, support = 0, factories = 0, special = 0, enemy = 0;
    for (int i = 0; i < int(list->size()); ++i) {
        auto* t = ZORV::Tower_DB::GetItem<ZORV::UnitTower>(i);
        ASSERT_NE(t, nullptr) << "entry " << i << " is not a tower";
        SCOPED_TRACE(t->unitName);
        // The kinds are counted independently, so one tower can raise several counters.
        turrets += t->IsTurret() ? 1 : 0;
        aoe += t->IsAOE() ? 1 : 0;
        support += t->IsSupport() ? 1 : 0;
        factories += t->is_factory() ? 1 : 0;
        special += t->is_special() ? 1 : 0;
        enemy += t->is_enemy() ? 1 : 0;
        for (const auto& s : t->statsList) {
            for (int id : s.effectOnHitIDList) {
                // Does not stop at the first missing effect, so one run lists them all.
                EXPECT_NE(ZORV::EffectCatalogue::GetPrefab(id), nullptr) << "effect " << id;
            }
        }
    }
    EXPECT_GT(turrets, 0);
    // Either kind is enough: one AOE tower and no support tower passes.
    EXPECT_GT(aoe + support, 0);
    EXPECT_GT(factories, 0);
    EXPECT_GT(special, 0);
    EXPECT_GT(enemy, 0);
}

TEST_F(ShippedCatalogues, EveryCreepTemplateIsAWalkingCreepWithHitPoints) {
    auto* list = ZORV::Creep_DB::GetList(false);
    if (!list) {
        GTEST_SKIP() << "no creep catalogue in data/";
    }
    // A list that exists but is empty fails, unlike a list that is absent.
    ASSERT_FALSE(list->empty());
    for (int i = 0; i < int(list->size()); ++i) {
        auto* c = ZORV::Creep_DB::GetItem<ZORV::UnitCreep>(i);
        ASSERT_NE(c, nullptr) << "entry " << i << " is not a creep";
        SCOPED_TRACE(c->unitName);
        // Guards the access to the first stats entry, whose hit points and speed are the ones
        // checked.
        ASSERT_FALSE(c->statsList.empty());
        EXPECT_GT(c->statsList[0].hp, 0);
        EXPECT_GT(c->statsList[0].speed, 0);
    }
}
