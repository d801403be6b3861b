// Unit base: the stat getter rule and its exceptions, repairs of bad records, upkeep, side, panel texts.
#include <cmath>

#include "unit_fixture.h"
#include "units/register.h"

using namespace unit_test;
using ZORV::_EffType;
using ZORV::Effect;
using ZORV::Stats;

// Feeds units hand-set stats and effects and compares what the getters, the wake-up repairs, the
// per-step upkeep and the panel texts make of them. The getter tests write straight into the two
// active effect sums, a modifier that is added and a multiplier, and run no step in between, so
// upkeep cannot recompute those sums. Template tests go through the loader instead, and upkeep
// tests apply a real effect and then count steps of 0.02 s.
TEST_F(UnitTest, FullHitPointsFollowTheGetterRuleWithItsNearFreshExceptions) {
    // The rule is (base + modifier) * multiplier: (20 + 4) * 2 = 48. An effect value near 5, the
    // hit points of a default level, counts as not set, so a modifier of 4.95 adds nothing and a
    // multiplier of 5 leaves 20. Just outside that band the values work again: 5.1 gives 25.1, and
    // 4.9 gives 98.
    struct Case {
        float modHP, mulHP, want;
    } cases[] = {
        {0, 1, 20}, {4, 1, 24}, {6, 1, 26},    {5, 1, 20}, {4.95f, 1, 20}, {5.1f, 1, 25.1f},
        {0, 2, 40}, {0, 5, 20}, {0, 4.9f, 98}, {4, 2, 48}, {5, 2, 40},
    };
    auto* u = Make("u", [](TestUnit& t) { t.statsList[0].hp = 20; });
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mod " << c.modHP << " mul " << c.mulHP);
        u->activeEffectMod.stats.hp = c.modHP;
        u->activeEffectMul.stats.hp = c.mulHP;
        EXPECT_NEAR(u->GetFullHP(), c.want, 1e-4);
    }
}

TEST_F(UnitTest, AttackRangeUsesOnlyTheMultiplierAndTheNextLevelAsStored) {
    // The modifier is ignored: 4 * 1.5 = 6 whether or not 1 is added. A multiplier near 2, the
    // default range, counts as not set, so 1.95 and 2 leave 4 while 2.2 gives 8.8.
    struct Case {
        float mod, mul, want;
    } cases[] = {{1, 1.5f, 6}, {0, 2, 4}, {0, 1.95f, 4}, {3, 1, 4}, {0, 2.2f, 8.8f}};
    auto* u = Make("u", [](TestUnit& t) {
        t.statsList[0].attackRange = 4;
        t.statsList.push_back(Stats{});
        t.statsList[1].attackRange = 7;
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mod " << c.mod << " mul " << c.mul);
        u->activeEffectMod.stats.attackRange = c.mod;
        u->activeEffectMul.stats.attackRange = c.mul;
        EXPECT_NEAR(u->GetAttackRange(), c.want, 1e-4);
        // Asked for the next level, the getter returns the stored 7 whatever effects are active.
        EXPECT_FLOAT_EQ(u->GetAttackRange(true), 7);
    }
}

TEST_F(UnitTest, OtherGettersApplyEffectsClampOrIgnoreThemAsListed) {
    auto* u = Make("u", [](TestUnit& t) {
        Stats& s = t.statsList[0];
        s.sh = 10;
        s.speed = 3;
        s.dodge = 0.2f;
        s.dmgReduc = 0.5f;
        s.cooldown = 2;
        s.damageMin = 3;
    });
    u->activeEffectMod.stats.sh = 2;
    u->activeEffectMul.stats.sh = 0.5f;
    u->activeEffectMod.stats.speed = 1;
    u->activeEffectMul.stats.speed = 0.5f;
    u->activeEffectMod.stats.dodge = -1;
    u->activeEffectMod.stats.dmgReduc = 1;
    u->activeEffectMul.stats.cooldown = 0.1f;
    u->activeEffectMod.stats.damageMin = 10;
    // Shield and speed follow the add-then-multiply rule: (10 + 2) * 0.5 = 6 here and (3 + 1) *
    // 0.5 = 2 on the next line.
    EXPECT_FLOAT_EQ(u->GetFullSH(), 6);
    EXPECT_FLOAT_EQ(u->GetSpeed(), 2);
    EXPECT_FLOAT_EQ(u->GetDodge(), 0);        // never negative
    EXPECT_FLOAT_EQ(u->GetDmgReduction(), 1); // clamped to 0..1
    EXPECT_FLOAT_EQ(u->GetCooldown(), 2);     // effects do not touch it
    // The modifier of 10 set above is ignored, just as the cooldown ignores its multiplier.
    EXPECT_FLOAT_EQ(u->GetDamageMin(), 3);
}

TEST_F(UnitTest, NextLevelReadsPastTheLastLevelReadTheCurrentOne) {
    auto* u = Make("u", [](TestUnit& t) { t.statsList[0].hp = 9; });
    // Only the hit points were set, so range and damage answer the defaults of the single level
    // there is.
    EXPECT_FLOAT_EQ(u->GetFullHP(true), 9);
    EXPECT_FLOAT_EQ(u->GetAttackRange(true), 2);
    EXPECT_FLOAT_EQ(u->GetDamageMax(true), 2);
}

TEST_F(UnitTest, RscGainAddsThenMultipliesAndSkipsListsOfAnotherLength) {
    // The fixture sets one resource; with two, lists of two entries have the full length.
    ZORV::BattleHooks::resourceCount = [] { return 2; };
    auto* u = Make("u", [](TestUnit& t) { t.statsList[0].rscGain = {10, 4}; });
    u->activeEffectMod.stats.rscGain = {2, 0};
    u->activeEffectMul.stats.rscGain = {0.5f, 3};
    // Worked out per resource: (10 + 2) * 0.5 = 6 and (4 + 0) * 3 = 12.
    EXPECT_EQ(u->GetRscGain(), (std::vector<float>{6, 12}));
    u->activeEffectMul.stats.rscGain = {2};
    // The multiplier list now has one entry for two resources, so the whole list is skipped, not
    // just the missing entry. The modifier still counts: 10 + 2 = 12 and 4 + 0 = 4.
    EXPECT_EQ(u->GetRscGain(), (std::vector<float>{12, 4}));
}

TEST_F(UnitTest, BadRecordsAreRepairedWithAWarningNamingTheTemplate) {
    Warnings w;
    // Repairs happen as Make wakes the unit, so the record is already mended when it returns. The
    // warnings are looked up by unitName, not by the object's name "a".
    auto* empty = Make("a", [](TestUnit& t) {
        t.unitName = "Empty Tower";
        t.statsList.clear();
    });
    ASSERT_EQ(empty->statsList.size(), 1u);
    EXPECT_FLOAT_EQ(empty->statsList[0].hp, 5);
    EXPECT_FLOAT_EQ(empty->statsList[0].cooldown, 1);
    EXPECT_FLOAT_EQ(empty->statsList[0].hit, 1);
    EXPECT_TRUE(w.Has("Empty Tower", "no level entries"));

    auto* turret = Make("b", [](TestUnit& t) {
        t.unitName = "Bad Turret";
        t.turret = true;
        t.statsList[0].hp = 0;
        t.statsList[0].cooldown = 0;
        t.statsList[0].attackRange = -3;
        // The fixture's catalogue is empty, so any id is unknown here. It is removed from the
        // list, not merely reported.
        t.statsList[0].effectOnHitIDList = {77};
    });
    // Hit points of 0 become 1, not the 5 that a missing level gets.
    EXPECT_FLOAT_EQ(turret->statsList[0].hp, 1);
    EXPECT_FLOAT_EQ(turret->statsList[0].cooldown, 1);
    EXPECT_FLOAT_EQ(turret->statsList[0].attackRange, 0);
    EXPECT_TRUE(turret->statsList[0].effectOnHitIDList.empty());
    EXPECT_TRUE(w.Has("Bad Turret", "Unit hp is set as 0"));
    EXPECT_TRUE(w.Has("Bad Turret", "cooldown is set to equal or less than 0"));
    EXPECT_TRUE(w.Has("Bad Turret", "negative attack range"));
    EXPECT_TRUE(w.Has("Bad Turret", "unknown effect id 77"));

    auto* rsc = Make("c", [](TestUnit& t) {
        t.resource = true;
        t.statsList[0].hit = 0;
        t.statsList[0].cooldown = 0;
    });
    EXPECT_FLOAT_EQ(rsc->statsList[0].hit, 0); // no hit check for resource towers
    EXPECT_FLOAT_EQ(rsc->statsList[0].cooldown, 1);
}

// A template is never woken, yet the enemy asks it for its price: an empty level list is mended when the
// file is read, not when the unit wakes.
TEST_F(UnitTest, AnEmptyLevelListInAPrefabIsRepairedAtLoadSoATemplateHasAPrice) {
    // The loader has to know the component type by name before it can read a prefab that uses it.
    ZORV::RegisterUnitComponents(eng.registry());
    Warnings w;
    engine::GameObject* tpl = eng.loader().PrefabFromText(
        "bare_tower", R"({"name": "bare_tower", "components": [{"type": "UnitTower", "statsList": []}]})");
    ASSERT_NE(tpl, nullptr);
    auto* tower = tpl->GetComponent<ZORV::UnitTower>();
    ASSERT_NE(tower, nullptr);
    ASSERT_EQ(tower->statsList.size(), 1u);
    EXPECT_TRUE(w.Has("prefab bare_tower", "UnitTower.statsList: empty"));
    EXPECT_EQ(tower->GetCost(), ZORV::Stats{}.cost);
    // An index far past the single level still answers a price instead of reading outside the
    // list.
    EXPECT_EQ(tower->GetCost(5), ZORV::Stats{}.cost);
    // Emptied after loading, it still answers a default level.
    tower->statsList.clear();
    EXPECT_EQ(tower->GetCost(), ZORV::Stats{}.cost);
}

// Numbers a probe put in unit templates: each is told with the file, the entry and the field, and the
// default stays, so nothing wild reaches the grid or the battle arithmetic.
TEST_F(UnitTest, OutOfRangeNumbersInATemplateKeepTheirDefaultAndAreTold) {
    ZORV::RegisterUnitComponents(eng.registry());
    struct Case {
        const char* type;
        const char* fields;
        const char* told;
    };
    // Each case puts one number out of range, and the last column is a part of the expected
    // warning. Numbers are told with six significant digits, so 2147483647 appears as 2.14748e+09.
    // Entries inside lists are told with their index, as in cost[1].
    const Case cases[] = {
        {"UnitCreep", R"("unitRadius": 2147483647)", "UnitCreep.unitRadius: 2.14748e+09 is out of 0 .. 100"},
        {"UnitCreep", R"("statsList": [{"speed": -2147483648}])", "statsList[0].speed: -2.14748e+09 is out of"},
        {"UnitTower", R"("statsList": [{"cost": [10, -1]}])", "statsList[0].cost[1]: -1 is out of 0"},
        {"UnitTower", R"("statsList": [{"hp": 1e308}])", "statsList[0].hp: 1e+308 is out of"},
        {"UnitTower", R"("statsList": [{"critChance": 2147483648}])", "critChance: 2.14748e+09 is out of 0 .. 1"},
        {"UnitCreep", R"("lifeLostOnDestination": -1)", "lifeLostOnDestination: -1 is out of 0"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        Warnings w;
        // Each case gets a prefab name of its own, so the warning can be tied to this very
        // template.
        const std::string name = "ranged_" + std::to_string(n++);
        engine::GameObject* tpl = eng.loader().PrefabFromText(
            name, std::string(R"({"name": ")") + name + R"(", "components": [{"type": ")" + c.type + R"(", )" +
                      c.fields + "}]}");
        ASSERT_NE(tpl, nullptr);
        // On failure the first warning is printed, if there is one; indexing an empty list would
        // be undefined.
        EXPECT_TRUE(w.Has("prefab " + name, c.told)) << (w.lines.empty() ? "" : w.lines[0]);
        // Asked for by the base class, so the same checks serve towers and creeps.
        auto* u = tpl->GetComponent<ZORV::Unit>();
        ASSERT_NE(u, nullptr);
        const Stats fresh{};
        // Every field is compared in every case: the bad one must have kept its default, and the
        // others must not have been touched.
        EXPECT_EQ(u->unitRadius, ZORV::UnitCreep{}.unitRadius);
        EXPECT_EQ(u->statsList[0].speed, fresh.speed);
        EXPECT_EQ(u->statsList[0].hp, fresh.hp);
        EXPECT_EQ(u->statsList[0].critChance, fresh.critChance);
        for (float v : u->statsList[0].cost) {
            EXPECT_GE(v, 0);
        }
    }
}

TEST_F(UnitTest, DamageOverTimeTakesTheShieldFirst) {
    auto* u = Make("u", [](TestUnit& t) {
        t.statsList[0].hp = 10;
        // Regeneration is switched off so that only the effect changes the shield.
        t.statsList[0].shRegen = 0;
    });
    u->hp = 10;
    u->sh = 0.1f;
    Effect dot = MakeEffect(1, _EffType::Modifier);
    // One step deals 10 * 0.02 = 0.2 damage. The shield takes its 0.1, and the other 0.1 comes off
    // the hit points, leaving 9.9.
    dot.stats.hpRate = -10;
    dot.duration = 100;
    u->ApplyEffect(dot);
    Steps(1);
    EXPECT_NEAR(u->sh, 0, 1e-6);
    EXPECT_NEAR(u->hp, 9.9f, 1e-5);
}

TEST_F(UnitTest, GainsOverTimeStopAtFullButDoNotLowerAValueAboveIt) {
    // A rate of 50 changes a value by 50 * 0.02 = 1 in the single step run. So 9.9 would reach
    // 10.9 and stops at 10, and a loss of 1 against a shield of 0.5 takes 0.5 from the hit points.
    struct Case {
        float hp, sh, hpRate, shRate, wantHP, wantSH;
    } cases[] = {
        {9.9f, 0, 50, 0, 10, 0},    // heal capped
        {12, 0, 50, 0, 12, 0},      // above full after a buff ended: kept
        {5, 3.9f, 0, 50, 5, 4},     // shield rate capped
        {5, 4, -50, 0, 5, 3},       // damage goes to the shield first
        {5, 0.5f, -50, 0, 4.5f, 0}, // and the rest to the hit points
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "hp " << c.hp << " rate " << c.hpRate);
        // Each case gets a fresh unit, so the effect of the case before does not add to its rates.
        auto* u = Make("u", [](TestUnit& t) {
            t.statsList[0].hp = 10;
            t.statsList[0].sh = 4;
            t.statsList[0].shRegen = 0;
        });
        u->hp = c.hp;
        u->sh = c.sh;
        Effect e = MakeEffect(1, _EffType::Modifier);
        e.stats.hpRate = c.hpRate;
        e.stats.shRate = c.shRate;
        e.duration = 100;
        u->ApplyEffect(e);
        Steps(1);
        EXPECT_NEAR(u->hp, c.wantHP, 1e-4);
        EXPECT_NEAR(u->sh, c.wantSH, 1e-4);
    }
}

TEST_F(UnitTest, ShieldRegeneratesOnlyAfterTheStaggerRanOut) {
    auto* u = Make("u", [](TestUnit& t) {
        t.statsList[0].sh = 10;
        t.statsList[0].shRegen = 5;
        t.statsList[0].shStagger = 0.1f;
    });
    u->sh = 0;
    // The running stagger is set by hand, as if the unit had just been hit; the value in the stats
    // is only what it would restart from.
    u->shStagger = 0.1f;
    Steps(4); // 0.08 s: still staggered
    EXPECT_FLOAT_EQ(u->sh, 0);
    Steps(2); // the stagger reaches 0 in the fifth step, which already regenerates
    // The fifth and sixth steps each add 5 * 0.02 = 0.1.
    EXPECT_NEAR(u->sh, 0.2f, 1e-4);
    u->sh = 9.95f;
    // 9.95 + 0.1 would pass the full shield of 10, so the gain is cut there.
    Steps(1);
    EXPECT_FLOAT_EQ(u->sh, 10);
}

TEST_F(UnitTest, SideIsBlueOnlyWhenTheNameHoldsLowerCaseBlue) {
    // The match is case-sensitive and may sit anywhere in the name, even inside a word. Every
    // other name counts as orange, including one that names no colour. It is the object's name
    // that is read, since Make sets no unitName.
    struct Case {
        const char* name;
        bool orange;
    } cases[] = {{"creep_blue", false}, {"blueTank", false}, {"xxbluexx", false},
                 {"Blue Tank", true},   {"Tank", true},      {"BLUE", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Make(c.name)->is_orange(), c.orange);
    }
}

TEST_F(UnitTest, ShieldDamageReturnsWhatIsLeftForHitPoints) {
    struct Case {
        // A shield of 3 against 5 damage is used up and passes 2 on; one of 8 absorbs it all and
        // keeps 3. A shield of 0 or less absorbs nothing, and a negative value is left as it is
        // instead of being raised to 0.
        float sh, dmg, left, shAfter;
    } cases[] = {{0, 5, 5, 0}, {3, 5, 2, 0}, {8, 5, 0, 3}, {-1, 4, 4, -1}};
    auto* u = Make("u");
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sh << " " << c.dmg);
        u->sh = c.sh;
        EXPECT_FLOAT_EQ(u->ApplyShieldDamage(c.dmg), c.left);
        EXPECT_FLOAT_EQ(u->sh, c.shAfter);
    }
}

TEST_F(UnitTest, PanelLeftColumnFormatsDamageCooldownAndRange) {
    // Labels by their names, so the layout around them shows.
    ZORV::BattleHooks::message = [](const std::string& n) { return n; };
    // Damage is cut to whole numbers before the two ends are compared, so 3.7 and 3.9 show as a
    // single 3, while 2 and 5 show as a span. A cooldown below 1 loses its leading zero, and a
    // range of 12.5 is cut to "12.".
    struct Case {
        float dmin, dmax, cd, range;
        const char* want;
    } cases[] = {
        {3.7f, 3.9f, 1, 12.5f, "dmg<b>3</b><size=4>\n</size>cooldown1s</b><size=4>\n</size>range<b>12.</b>"},
        {2, 5, 0.75f, 2, "dmg<b>2-5</b><size=4>\n</size>cooldown.75s</b><size=4>\n</size>range<b>2</b>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        auto* u = Make("u", [&](TestUnit& t) {
            t.turret = true;
            t.statsList[0].damageMin = c.dmin;
            t.statsList[0].damageMax = c.dmax;
            t.statsList[0].cooldown = c.cd;
            t.statsList[0].attackRange = c.range;
        });
        EXPECT_EQ(u->get_stats_descr_left(false), c.want);
    }
    auto* aoe = Make("a", [](TestUnit& t) {
        t.aoe = true;
        t.statsList[0].critChance = 0.25f;
        t.statsList[0].critMultiplier = 2;
    });
    // Only the range appears, without damage or cooldown, for a unit that is AOE but no turret.
    // Asking for the next level wraps the number in a colour; with one level it is still the
    // default 2.
    EXPECT_EQ(aoe->get_stats_descr_left(true), "range<color=#00ff00ff><b>2</b></color>");
    EXPECT_EQ(aoe->get_stats_descr_right(false), "x<b>2</b>crit<b>25</b>%"); // no effect: nothing first
}
