// What the tower panel says per tower kind, in both languages, and which of its buttons and hints show.
#include <gtest/gtest.h>

#include <functional>

#include "core/localized_text.h"
#include "core/text_localization.h"
#include "economy/placement_fixture.h"
#include "ui/tower_panel_text.h"
#include "units/unit_tower.h"

namespace {

using ZORV::_TowerType;
using ZORV::Language;
using ZORV::UnitTower;

// Towers made by Tower() stay out of the text until Active() lists them: StatsText is handed this
// list, and for some kinds the line depends on the other towers in it.
struct PanelTextTest : placement_test::PlacementTest {
    std::vector<UnitTower*> active;

    // A placed tower (not a template): `levels` stats records, `level` the current one.
    UnitTower* Tower(const std::string& name, _TowerType type, int level, int levels = 1,
                     const std::string& object = "") {
        // The object is named after the unit unless a name is given. A base can be told by either
        // name, so the tests need to set them apart.
        return Make<UnitTower>(object.empty() ? name : object, [&](UnitTower& t) {
            t.unitName = name;
            t.towerType = type;
            t.statsList.assign(size_t(levels), ZORV::Stats{});
            for (int i = 0; i < levels; ++i) {
                // Values rise by level so a check can tell which record was read: level 0 costs
                // 40, sells for 20 and has 100 HP; level 1 has 50, 25 and 150.
                t.statsList[size_t(i)].cost = {float(40 + 10 * i), 0};
                t.statsList[size_t(i)].sellValue = {float(20 + 5 * i), 0};
                t.statsList[size_t(i)].hp = float(100 + 50 * i);
            }
            t.level = level;
            t.constructRemained = -1;
        });
    }
    UnitTower* Active(UnitTower* t) {
        active.push_back(t);
        return t;
    }
    ZORV::TowerStatsText Text(const UnitTower& t, bool next, bool buttons = true) {
        return ZORV::StatsText(t, next, buttons, active);
    }
};

std::string Ru(const std::string& s) {
    return ZORV::LocaliseLabelText(s, Language::Russian);
}
std::string En(const std::string& s) {
    return ZORV::LocaliseLabelText(s, Language::English);
}

// scene is a function because the cases are built before a fixture exists; the test body calls it
// with its own fixture to create the towers there.
struct KindCase {
    const char* name;
    std::function<UnitTower*(PanelTextTest&)> scene; // returns the tower shown
    bool next;
    std::vector<std::string> ru, en; // pieces each language's text must hold
};

void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.name;
}

// Opening markup of a next-level value; pieces that include it also prove that the value is
// highlighted.
const char* kGreen = "<color=#00ff00ff><b>";

std::vector<KindCase> KindCases() {
    // A shown plant at level 0 plus others. Counting each as level + 1, plants(1, 1) gives 1 + 2 =
    // 3 and plants(7, 0) gives 8, which matches TeleportCooldown: 9 now and 7 next for 3, and 1
    // for 8. The inner lambda copies both numbers, as it runs after this call has returned.
    auto plants = [](int others, int othersLevel) {
        return [=](PanelTextTest& f) {
            UnitTower* t = f.Active(f.Tower("Teleport Power Plant", _TowerType::Resource, 0, 3));
            t->desp = "[ru]Ускоряет[/ru][en]Speeds up[/en]";
            for (int i = 0; i < others; ++i) {
                f.Active(f.Tower("Teleport Power Plant", _TowerType::Resource, othersLevel, 3));
            }
            f.Active(f.Tower("Gun Tower", _TowerType::Turret, 1, 2)); // another kind counts for nothing
            return t;
        };
    };
    auto base = [](PanelTextTest& f) {
        UnitTower* t = f.Active(f.Tower("Player Base", _TowerType::Block, 0, 3, "Player Base"));
        t->desp = "[ru]Наша база[/ru][en]Our base[/en]";
        return t;
    };
    // The income shown is the record's gain plus one: 2 gives 3, and 4 gives 5 at the next level.
    // The cooldown is shown as it stands, 5 and then 4.
    auto rare = [](PanelTextTest& f) {
        UnitTower* t = f.Active(f.Tower("Rare Resource Factory", _TowerType::Resource, 0, 2));
        t->statsList[0].rscGain = {2, 0};
        t->statsList[0].cooldown = 5;
        t->statsList[1].rscGain = {4, 0};
        t->statsList[1].cooldown = 4;
        return t;
    };
    // Levels sum to 1 + 2 = 3: odd.
    auto guidance = [](PanelTextTest& f) {
        // The next-level preview raises the sum to 4, which is even and turns the path left.
        UnitTower* t = f.Active(f.Tower("Guidance System", _TowerType::Resource, 0, 2));
        f.Active(f.Tower("Gun Tower", _TowerType::Turret, 1, 2));
        return t;
    };
    // 30 Russian letters are 60 bytes: still a short description, the units line on its own row.
    auto factory = [](const std::string& ru) {
        return [=](PanelTextTest& f) {
            UnitTower* t = f.Active(f.Tower("Tank Factory", _TowerType::Resource, 0, 2));
            t->desp = "[ru]" + ru + "[/ru][en]Makes tanks[/en]";
            f.Active(f.Tower("Tank Factory", _TowerType::Resource, 1, 2)); // full HP 150
            // The HP line sums factories of the shown name: 100 + 150 = 250, or 150 + 150 = 300
            // with the shown one a level up. Counting this one too would give 350 and 400.
            f.Active(f.Tower("Scout Factory", _TowerType::Resource, 0, 2));
            return t;
        };
    };
    const std::string letters30 = "Производит танки для атаки баз";
    // A description of this length keeps the Russian units line on the same row, where the shorter
    // one breaks it. The English line breaks in both cases and differs by one space.
    const std::string letters50 = "Производит тяжёлые танки, которые идут на базу врага";
    // A Block like the player base, but without its name, so the type alone must not bring up the
    // cards line.
    auto plain = [](PanelTextTest& f) {
        UnitTower* t = f.Active(f.Tower("Wall", _TowerType::Block, 0, 1));
        t->desp = "[ru]Преграда[/ru][en]A barrier[/en]";
        return t;
    };
    // The std::string wrappers are needed because two character pointers cannot be joined with +.
    // The rare factory's next level checks the income in Russian and the cooldown in English, so
    // together they cover both values of the record.
    return {
        {"teleport_one_more_at_level_1", plants(1, 1), false,
         {"Ускоряет\nТаймаут перезарядки: <b>9</b>"}, {"Speeds up\nRecharge cooldown: <b>9</b>"}},
        {"teleport_next_level", plants(1, 1), true,
         {std::string("Таймаут перезарядки: ") + kGreen + "7</b></color>"},
         {std::string("Recharge cooldown: ") + kGreen + "7</b></color>"}},
        {"teleport_many_floor_at_1", plants(7, 0), false, {"перезарядки: <b>1</b>"}, {"cooldown: <b>1</b>"}},
        {"teleport_many_next_floor_at_1", plants(7, 0), true,
         {std::string("перезарядки: ") + kGreen + "1</b>"}, {std::string("cooldown: ") + kGreen + "1</b>"}},
        {"player_base_two_cards", base, false,
         {"Наша база\nПозволяет иметь максимум <b>2 карты</b> в каждой руке."},
         {"Our base\nAllows to have max <b>2 cards</b> on each hand."}},
        {"player_base_next_three_cards", base, true,
         {std::string("максимум ") + kGreen + "3 карты</b></color>"},
         {std::string("max ") + kGreen + "3 cards</b></color>"}},
        {"rare_factory_gain_plus_one", rare, false,
         {"Дополнительный доход: <b>3</b>\nТаймаут восполнения: <b>5</b>"},
         {"Additional income: <b>3</b>\nCooldown: <b>5</b>"}},
        {"rare_factory_next_level_record", rare, true,
         {std::string("доход: ") + kGreen + "5</b></color>"},
         {std::string("Cooldown: ") + kGreen + "4</b></color>"}},
        {"guidance_odd_sum_right", guidance, false, {"Выбор пути: <b>направо</b>"}, {"Currnt path: <b>right</b>"}},
        {"guidance_next_left", guidance, true,
         {std::string("Выбор пути: ") + kGreen + "налево"}, {std::string("Currnt path: ") + kGreen + "left"}},
        {"factory_short_description", factory(letters30), false,
         {letters30 + " \n<b>Живучесть: 250</b>"}, {"Makes tanks<b>\nUnits HP: 250</b>"}},
        {"factory_next_level_hp", factory(letters30), true,
         {std::string("Живучесть: 300")}, {std::string("Units HP: 300")}},
        {"factory_long_description", factory(letters50), false,
         {letters50 + "  <b>Живучесть: 250</b>"}, {"Makes tanks <b>\nUnits HP: 250</b>"}},
        {"any_other_kind_description", plain, false, {"Преграда"}, {"A barrier"}},
    };
}

struct KindTextTest : PanelTextTest, ::testing::WithParamInterface<KindCase> {};

TEST_P(KindTextTest, ShowsTheKindsLineInBothLanguages) {
    const KindCase& c = GetParam();
    UnitTower* t = c.scene(*this);
    const ZORV::TowerStatsText s = Text(*t, c.next);
    EXPECT_EQ(s.name, t->unitName);
    // These kinds write everything in the left column, so there is no right column and no divider.
    EXPECT_TRUE(s.right.empty());
    EXPECT_FALSE(s.showLine);
    for (const std::string& piece : c.ru) {
        EXPECT_NE(Ru(s.left).find(piece), std::string::npos) << Ru(s.left) << "\n  lacks: " << piece;
    }
    for (const std::string& piece : c.en) {
        EXPECT_NE(En(s.left).find(piece), std::string::npos) << En(s.left) << "\n  lacks: " << piece;
    }
    // Neither language leaks into the other.
    EXPECT_EQ(Ru(s.left).find("[en]"), std::string::npos);
    EXPECT_EQ(En(s.left).find("Таймаут"), std::string::npos);
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, KindTextTest, ::testing::ValuesIn(KindCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PanelTextTest, GuidanceWithoutButtonsKeepsTheLabel) {
    UnitTower* t = Active(Tower("Guidance System", _TowerType::Resource, 0, 2));
    const ZORV::TowerStatsText s = Text(*t, false, /*buttons=*/false);
    // keepLeft separates leaving the label as it is from setting it to empty; without the flag,
    // the empty left text would read as the second.
    EXPECT_TRUE(s.keepLeft);
    EXPECT_TRUE(s.left.empty());
}

TEST_F(PanelTextTest, AttackingTowersShowTheirStatColumns) {
    UnitTower* gun = Active(Tower("Gun Tower", _TowerType::Turret, 0, 2));
    // A crit chance fills the right column, and the divider is shown with it; setting the chance
    // back to 0 below removes the divider again.
    gun->statsList[0].critChance = 0.25f;
    gun->statsList[0].critMultiplier = 2;
    const ZORV::TowerStatsText s = Text(*gun, false);
    EXPECT_EQ(s.left, gun->get_stats_descr_left(false));
    EXPECT_EQ(s.right, gun->get_stats_descr_right(false));
    EXPECT_TRUE(s.showLine);
    gun->statsList[0].critChance = 0;
    EXPECT_FALSE(Text(*gun, false).showLine) << "no right column, no divider";
}

TEST(TeleportCooldown, FloorsAtOneForBothLevels) {
    EXPECT_EQ(ZORV::TeleportCooldown(3, false), 9);
    EXPECT_EQ(ZORV::TeleportCooldown(3, true), 7);
    // At 3 the two levels differ, 9 against 7; at these larger values both meet at the floor of 1.
    for (int a : {7, 8, 20}) {
        EXPECT_EQ(ZORV::TeleportCooldown(a, false), 1) << a;
        EXPECT_EQ(ZORV::TeleportCooldown(a, true), 1) << a;
    }
}

// ---- buttons and hints ----

struct SellCase {
    const char* name;
    const char* unitName;
    // Empty means the object takes the unit's name.
    const char* object;
    bool disableSelling;
    bool withButtons;
    bool shown;
};

TEST_F(PanelTextTest, SellButtonNeverShowsForBasesOrTheEnemy) {
    const SellCase cases[] = {
        {"own tower", "Gun Tower", "", false, true, true},
        {"card preview", "Gun Tower", "", false, false, false},
        {"selling disabled", "Gun Tower", "", true, true, false},
        {"enemy tower", "Enemy Gun Tower", "", false, true, false},
        {"player base object", "Block", "Tower_Block_base", false, true, false},
        {"enemy base object", "Block", "Enemy_Tower_Block_base", false, true, false},
        {"player base by name", "Player Base", "", false, true, false},
    };
    for (const SellCase& c : cases) {
        SCOPED_TRACE(c.name);
        UnitTower* t = Tower(c.unitName, _TowerType::Turret, 0, 2, c.object);
        t->disableSelling = c.disableSelling;
        const ZORV::PanelButtons b = ZORV::ButtonsFor(*t, c.withButtons, {});
        EXPECT_EQ(b.sellActive, c.shown);
        // The price is filled in even when the button is hidden; 20 is the sale value of level 0.
        EXPECT_EQ(b.sellPrice, "20");
    }
}

struct HintCase {
    const char* name;
    const char* unitName;
    const char* object;
    _TowerType type;
    int level, levels;
    bool upgrade0;           // the first upgrade button shows
    // An empty string skips the price check; the factory and the base that are offered an upgrade
    // on their last record use it.
    std::string upgradePrice;
    bool holdHint;           // the touch-and-hold hint
    std::string_view hintUpgrade;
};

TEST_F(PanelTextTest, UpgradeButtonsAndHintLines) {
    const std::string_view none;
    // Levels count from 0. The price comes from the next record, so level 0 shows 40 + 10 * 1 =
    // 50. A factory at level 1 of 2 and a player base at level 2 of 3 stand on their last record
    // and still get the button, while a plain tower there gets the max level hint.
    const HintCase cases[] = {
        {"plain tower at level 0 without upgrades", "Gun Tower", "", _TowerType::Turret, 0, 1, false, "",
         false, ZORV::kHintRareCards},
        {"plain tower at its last level", "Gun Tower", "", _TowerType::Turret, 1, 2, false, "", false,
         ZORV::kHintMaxLevel},
        {"rare tower with a next level", "Rare Gun Tower", "", _TowerType::Turret, 0, 2, true, "50", true,
         none},
        {"factory at level 1 of 2: still offered", "Tank Factory", "", _TowerType::Resource, 1, 2, true, "",
         true, none},
        {"factory at level 2", "Tank Factory", "", _TowerType::Resource, 2, 3, false, "", false,
         ZORV::kHintMaxLevel},
        {"player base at level 2", "Player Base", "Player Base", _TowerType::Block, 2, 3, true, "", true, none},
        {"enemy tower: nothing", "Enemy Gun Tower", "", _TowerType::Turret, 0, 2, false, "", false, none},
    };
    for (const HintCase& c : cases) {
        SCOPED_TRACE(c.name);
        UnitTower* t = Tower(c.unitName, c.type, c.level, c.levels, c.object);
        const ZORV::PanelButtons b = ZORV::ButtonsFor(*t, true, {});
        EXPECT_EQ(b.upgrades[0].active, c.upgrade0);
        if (!c.upgradePrice.empty()) {
            EXPECT_EQ(b.upgrades[0].price, c.upgradePrice);
        }
        EXPECT_FALSE(b.upgrades[1].active);
        EXPECT_FALSE(b.upgrades[2].active);
        EXPECT_EQ(b.hint, c.holdHint ? std::string(text_localization::hold_and_touch) : "");
        EXPECT_EQ(b.hintUpgrade, c.hintUpgrade);
        // A card's preview has no buttons and no upgrade line.
        const ZORV::PanelButtons preview = ZORV::ButtonsFor(*t, false, {});
        EXPECT_FALSE(preview.upgrades[0].active);
        EXPECT_TRUE(preview.hint.empty());
        EXPECT_TRUE(preview.hintUpgrade.empty());
    }
}

TEST_F(PanelTextTest, TargetControlsOnlyForTheOwnTurrets) {
    UnitTower* gun = Tower("Gun Tower", _TowerType::Turret, 0, 1);
    UnitTower* mine = Tower("Mine", _TowerType::Mine, 0, 1);
    UnitTower* enemy = Tower("Enemy Gun Tower", _TowerType::Turret, 0, 1);
    EXPECT_TRUE(ZORV::ButtonsFor(*gun, true, {}).targetModeVisible);
    EXPECT_FALSE(ZORV::ButtonsFor(*gun, true, {.allowTargetModeSwitch = false}).targetModeVisible);
    EXPECT_FALSE(ZORV::ButtonsFor(*gun, false, {}).targetModeVisible);
    EXPECT_FALSE(ZORV::ButtonsFor(*mine, true, {}).targetModeVisible);
    EXPECT_FALSE(ZORV::ButtonsFor(*enemy, true, {}).targetModeVisible);
    // The direction slider needs a firing arc as well as the scene's permission.
    gun->targetingFov = 90;
    // The permission for the slider is off by default, so an arc of 90 alone is not enough. The
    // target mode switch is the other way round: allowed unless the scene turns it off.
    EXPECT_FALSE(ZORV::ButtonsFor(*gun, true, {}).targetDirVisible);
    EXPECT_TRUE(ZORV::ButtonsFor(*gun, true, {.allowTargetDirSwitch = true}).targetDirVisible);
    // A full circle leaves no direction to choose, so the permission does not bring the slider up.
    gun->targetingFov = 360;
    EXPECT_FALSE(ZORV::ButtonsFor(*gun, true, {.allowTargetDirSwitch = true}).targetDirVisible);
}

TEST(TargetModeCaption, FiveModesInOrder) {
    const std::string_view expected[] = {text_localization::nearest_to_base, text_localization::nearest,
                                         text_localization::strongest, text_localization::weakest,
                                         text_localization::rnd};
    // Ties each mode number to its caption. The panel's priority button steps through the numbers
    // in this order, with 0 as the starting mode and 4 as the last before it wraps.
    for (int m = 0; m < 5; ++m) {
        EXPECT_EQ(ZORV::TargetModeMessage(ZORV::_TargetMode(m)), expected[m]) << m;
    }
}

} // namespace
