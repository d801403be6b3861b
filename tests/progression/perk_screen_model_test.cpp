// The perk screen's model: items without a perk are left alone, the selection shows why a perk cannot be
// bought, and the purchase button follows the perk.
#include "perk_fixture.h"
#include "progression/perk_screen_model.h"

namespace perk_test {
namespace {

using ZORV::PerkScreenModel;

TEST_F(PerkTest, AnItemWithoutAPerkIsHiddenAndTheOthersWork) {
    Perk a = MakePerk(1, _PerkType::GainLife);
    a.cost = 2;
    Perk b = MakePerk(2, _PerkType::GainLife);
    b.prereq = {1};
    Manager({a, b}, 5);
    PerkScreenModel s;
    s.BuildCustom({42, 2, 1});
    EXPECT_FALSE(s.items[0].shown);
    EXPECT_TRUE(warnings.Has("No perk with matching prefab found"));
    s.SelectFirst();
    EXPECT_EQ(s.selectedIdx, 1);
    EXPECT_FALSE(s.Select(0));
    EXPECT_EQ(s.selectedIdx, 1);
    // Its prerequisite is missing: the reason, and no purchase button.
    EXPECT_EQ(s.perkName, "Perk 2");
    EXPECT_EQ(s.perkUnavailable.rfind("require ", 0), 0u);
    EXPECT_FALSE(s.purchaseShown);
    s.UpdateList();
    EXPECT_FALSE(s.items[1].pressable);
    EXPECT_TRUE(s.items[2].pressable);
    ASSERT_TRUE(s.Select(2));
    EXPECT_EQ(s.price, std::vector<int>{2});
    EXPECT_TRUE(s.purchaseShown);
    ASSERT_TRUE(s.OnPurchase());
    EXPECT_FALSE(s.purchaseShown);
    EXPECT_TRUE(s.items[2].highlighted);
    EXPECT_TRUE(s.items[2].connectorShown);
    EXPECT_TRUE(s.items[1].pressable);
    EXPECT_EQ(s.countText, "Purchased Perk: 1");
}

TEST_F(PerkTest, NoPerksMeansNoSelectionAndNoPurchase) {
    Manager({}, 5);
    PerkScreenModel s;
    int asked = 0;
    s.purchase = [&](int) { return ++asked > 0; };
    s.BuildGenerated();
    s.SelectFirst();
    EXPECT_EQ(s.selectedIdx, -1);
    EXPECT_FALSE(s.purchaseShown);
    EXPECT_FALSE(s.OnPurchase());
    s.UpdateList();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(s.countText, "Purchased Perk: 0");
}

TEST_F(PerkTest, AFailedPurchaseKeepsTheButton) {
    Perk a = MakePerk(1, _PerkType::GainLife);
    a.cost = 9;
    Manager({a}, 5);
    PerkScreenModel s;
    std::vector<int> asked;
    // The game buys through the player's command; the model only asks.
    s.purchase = [&](int pid) {
        asked.push_back(pid);
        return PerkManager::PurchasePerk(PerkManager::GetPerkIndex(pid));
    };
    s.BuildGenerated();
    s.SelectFirst();
    ASSERT_TRUE(s.purchaseShown);
    EXPECT_FALSE(s.OnPurchase());
    EXPECT_TRUE(s.purchaseShown);
    EXPECT_EQ(asked, std::vector<int>{1});
    EXPECT_EQ(popups.size(), 1u);
}

} // namespace
} // namespace perk_test
