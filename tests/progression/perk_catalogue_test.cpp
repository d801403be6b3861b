// The perk catalogue as the game loads it: every field read, bad entries repaired with a warning, and
// the shipped tree whole.
#include <set>

#include "core/item_db.h"
#include "core/localized_text.h"
#include "core/unit_db.h"
#include "perk_fixture.h"
#include "units/effect_catalogue.h"
#include "units/register.h"

namespace perk_test {
namespace {

std::unique_ptr<ZORV::db::TDItem> NewPerk() {
    return std::make_unique<Perk>();
}

TEST_F(PerkTest, EntriesReadEveryFieldAndAreRepairedWithAWarning) {
    ZORV::ItemCatalogue db("DB/PerkDB", "perkList");
    ASSERT_TRUE(db.LoadText(R"({"perkList": [
        {"prefabID": 3, "type": 12, "effType": 0, "cost": 4, "costRsc": [], "gain": 2.5, "gainList": [1],
         "minLevel": 1, "minWave": 2, "minPerkCount": 3, "prereq": [1, 3], "autoUnlockOnWave": 4,
         "applyToAll": true, "towerPIDList": [5], "effectPIDList": [6], "perkPIDList": [7],
         "newTowerPID": 8, "replaceTowerPID": 9, "towerUpgradeList": [2], "costMul": 0.5,
         "effect": {"stun": true, "duration": 0, "stats": {"hp": 3, "cost": [], "rscGain": [2]}}},
        {"prefabID": 4, "type": 40, "cost": -2, "costRsc": [1, 2], "effType": 1}]})",
                            "DB/PerkDB", &NewPerk, true));
    ASSERT_EQ(db.items.size(), 2u);
    const auto& a = dynamic_cast<const Perk&>(*db.items[0]);
    EXPECT_EQ(a.type, _PerkType::RscGain);
    EXPECT_EQ(a.effType, _EffType::Modifier);
    EXPECT_EQ(a.cost, 4);
    EXPECT_FLOAT_EQ(a.gain, 2.5f);
    EXPECT_EQ(a.gainList, std::vector<float>{1});
    EXPECT_EQ(std::vector<int>({a.minLevel, a.minWave, a.minPerkCount, a.autoUnlockOnWave}),
              (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(a.prereq, std::vector<int>{1}) << "a perk cannot require itself";
    EXPECT_TRUE(a.applyToAll);
    EXPECT_EQ(a.towerPIDList, std::vector<int>{5});
    EXPECT_EQ(a.effectPIDList, std::vector<int>{6});
    EXPECT_EQ(a.perkPIDList, std::vector<int>{7});
    EXPECT_EQ(a.newTowerPID, 8);
    EXPECT_EQ(a.replaceTowerPID, 9);
    EXPECT_EQ(a.towerUpgradeList, std::vector<int>{2});
    EXPECT_FLOAT_EQ(a.costMul, 0.5f);
    EXPECT_TRUE(a.effect.stun);
    EXPECT_FLOAT_EQ(a.effect.stats.hp, 3);
    // Resource lists: one entry per resource, padded with the neutral value of the perk's kind.
    EXPECT_EQ(a.costRsc, std::vector<float>{0});
    EXPECT_EQ(a.effect.stats.cost, std::vector<float>{0});
    EXPECT_EQ(a.effect.stats.rscGain, std::vector<float>{2});
    const auto& b = dynamic_cast<const Perk&>(*db.items[1]);
    EXPECT_EQ(b.type, _PerkType::GainRsc);
    EXPECT_EQ(b.cost, 0);
    EXPECT_EQ(b.costRsc, (std::vector<float>{1, 2}));
    EXPECT_TRUE(warnings.Has("perkList[0]", "require itself"));
    EXPECT_TRUE(warnings.Has("perkList[1]", "unknown perk type 40"));
    // A negative cost is out of the catalogue's range for the field: the default (0) is kept.
    EXPECT_TRUE(warnings.Has("perkList[1]", "is out of 0 .. 1e+09; kept default"));
}

TEST_F(PerkTest, TheShippedTreeIsWholeAndBilingual) {
    ZORV::RegisterUnitComponents(eng.registry());
    Perk::RegisterRecordType();
    auto* list = ZORV::Perk_DB::GetList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(warnings.lines.empty()) << warnings.lines.front();
    ASSERT_GE(list->size(), 15u);
    std::set<int> ids, types;
    for (const auto& item : *list) {
        ids.insert(item->prefabID);
    }
    EXPECT_EQ(ids.size(), list->size()) << "perk ids are unique";
    int deepest = 0;
    std::function<int(const Perk&)> depth = [&](const Perk& p) {
        int d = 0;
        for (int q : p.prereq) {
            d = std::max(d, 1 + depth(*ZORV::Perk_DB::GetPrefab<Perk>(q)));
        }
        return d;
    };
    for (const auto& item : *list) {
        const auto* p = dynamic_cast<const Perk*>(item.get());
        ASSERT_NE(p, nullptr);
        SCOPED_TRACE(p->name);
        types.insert(int(p->type));
        EXPECT_TRUE(ZORV::IsBilingual(p->name));
        EXPECT_TRUE(ZORV::IsBilingual(p->desp));
        EXPECT_GT(p->cost, 0);
        EXPECT_LE(p->cost, 4);
        for (int q : p->prereq) {
            EXPECT_TRUE(ids.count(q)) << q;
        }
        deepest = std::max(deepest, depth(*p));
        for (int t : p->towerPIDList) {
            EXPECT_NE(ZORV::Tower_DB::GetPrefab(t), nullptr) << t;
        }
        if (p->type == _PerkType::NewTower) {
            EXPECT_NE(ZORV::Tower_DB::GetPrefab(p->newTowerPID), nullptr);
        }
        for (int e : p->effectPIDList) {
            EXPECT_NE(ZORV::EffectCatalogue::GetPrefab(e), nullptr) << e;
        }
    }
    EXPECT_GE(deepest, 2);
    // Abilities are not in the game, and two kinds change nothing in it (a resource grant only logs,
    // perk prices stay as they are): the tree has every other kind.
    const std::set<int> all{0, 2, 4, 6, 7, 8, 9, 11, 12, 13, 14, 15, 19};
    EXPECT_EQ(types, all);
}

} // namespace
} // namespace perk_test
