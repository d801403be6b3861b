/*
 * Checks how a wave is built from growing attribute values, a list of unit items, and the towers
 * and paths in play. The first tests take the value rules and the word splitting alone; the later
 * ones call Generate and read the sub-waves it returns, each with a blue and an orange part.
 * Towers, paths, enemyMode, current_lvl and the item list steer the result, so a test sets them
 * before it calls Generate. Loops that build towers clear them for every case, because leftovers
 * would add to the next case's sums. The last test rebuilds an item list from the creep catalogue.
 */
#include <set>

#include "core/unit_db.h"
#include "units/register.h"
#include "waves_fixture.h"

namespace {

using waves_test::WavesTest;
using ZORV::GenAttribute;
using ZORV::GenItem;
using ZORV::SpawnGenerator;
using ZORV::Wave;

// One attribute evaluated at one wave. The float and the integer result are listed apart because
// rounding can separate them, as with 4.5 and 4.
struct AttrCase {
    const char* name;
    GenAttribute att;
    int wave;
    float value;
    int valueInt;
};

TEST(GenAttributeValue, GrowsWithWaveWithinLimits) {
    // A limit of -1 means there is none on that end, so -1 itself cannot be used as a bound. That
    // is why the "no limits" case may fall to -2.5.
    auto att = [](float s, float inc, float mn, float mx) {
        GenAttribute a;
        a.startValue = s;
        a.incrementRate = inc;
        a.limitMin = mn;
        a.limitMax = mx;
        return a;
    };
    const AttrCase cases[] = {
        {"default is wave plus one", GenAttribute{}, 3, 4, 4},
        {"disabled is zero", GenAttribute{true}, 7, 0, 0},
        {"upper limit", att(1, 2, -1, 6), 5, 6, 6},
        {"lower limit", att(-10, 1, 0, -1), 2, 0, 0},
        {"both limits, below", att(0, 1, 3, 8), 1, 3, 3},
        {"both limits, above", att(0, 1, 3, 8), 20, 8, 8},
        {"both limits, inside", att(0, 1, 3, 8), 5, 5, 5},
        {"no limits go negative", att(-3, 0.5f, -1, -1), 1, -2.5f, -2},
        {"half rounds to even, down", att(4.5f, 0, -1, -1), 0, 4.5f, 4},
        {"half rounds to even, up", att(3.5f, 0, -1, -1), 9, 3.5f, 4},
        {"half below two", att(2.5f, 0, -1, -1), 0, 2.5f, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(c.att.GetValue(c.wave), c.value);
        EXPECT_EQ(c.att.GetValueInt(c.wave), c.valueInt);
    }
}

// A deviation of 0.2 spreads the value 10 by at most a fifth either way, hence 8 to 12. The small
// tolerance absorbs float error.
TEST(GenAttributeValue, DeviationStaysWithinItsShare) {
    engine::Engine eng;
    GenAttribute a;
    a.startValue = 10;
    a.incrementRate = 0;
    a.deviation = 0.2f;
    std::set<float> seen;
    for (int i = 0; i < 200; ++i) {
        const float v = a.GetValue(0);
        ASSERT_GE(v, 8.f - 1e-4f);
        ASSERT_LE(v, 12.f + 1e-4f);
        seen.insert(v);
    }
    // Guards against a deviation that is ignored or takes just a few steps: 200 draws must give
    // more than ten different values.
    EXPECT_GT(seen.size(), 10u);
    // The upper limit holds after the random spread too. If the clamp came first, 9 could still be
    // spread up to 10.8.
    a.limitMax = 9;
    for (int i = 0; i < 50; ++i) {
        ASSERT_LE(a.GetValue(0), 9.f);
    }
}

TEST(GenItemValues, OverridesAndRewardList) {
    GenItem g;
    g.attSH.startValue = 3;
    g.attSpeed.startValue = 2;
    EXPECT_FLOAT_EQ(g.GetSH(1), 4);
    EXPECT_FLOAT_EQ(g.GetSpeed(1), 3);
    // With its override off, an item reports -1 whatever its attribute holds, so -1 stands for "no
    // value given" and not for a real amount.
    g.enableSHOverride = false;
    g.enableSpeedOverride = false;
    EXPECT_FLOAT_EQ(g.GetSH(1), -1);
    EXPECT_FLOAT_EQ(g.GetSpeed(1), -1);

    // Resized entries start as default attributes, worth 1 + 2 = 3 in wave 2. The middle one stays
    // at -5, and a negative gain is reported as 0.
    g.attRscGain.resize(3);
    g.attRscGain[1].startValue = -5;
    g.attRscGain[1].incrementRate = 0;
    EXPECT_EQ(g.GetRscGain(2), (std::vector<int>{3, 0, 3}));
    // VerifyRsc fits the list to the number of resource types. Shrinking keeps the front entry,
    // which still grows to 1 + 4 = 5 in wave 4. Entries added when it grows again yield 0, not the
    // 5 a default attribute would give.
    g.VerifyRsc(1);
    EXPECT_EQ(g.attRscGain.size(), 1u);
    g.VerifyRsc(3);
    ASSERT_EQ(g.attRscGain.size(), 3u);
    EXPECT_EQ(g.GetRscGain(4), (std::vector<int>{5, 0, 0}));
}

// Every single space separates, so two in a row enclose an empty word that counts as found.
// Callers have to tell that apart from an index past the last word, which returns false.
TEST(WordSplit, SingleSpacesAndMissingWords) {
    std::string w;
    EXPECT_TRUE(SpawnGenerator::WordAt("Enemy Tank Factory", 1, w));
    EXPECT_EQ(w, "Tank");
    EXPECT_TRUE(SpawnGenerator::WordAt("Tank", 0, w));
    EXPECT_EQ(w, "Tank");
    EXPECT_FALSE(SpawnGenerator::WordAt("Tank", 1, w));
    EXPECT_TRUE(SpawnGenerator::WordAt("A  B", 1, w));
    EXPECT_EQ(w, "");
}

// One unit id asked for with at most one tower standing. A factory counts by its id and only as a
// Resource tower.
struct AvailabilityCase {
    const char* name;
    int unitID;
    int factoryID; // -1: no factory built
    bool factoryIsResource;
    bool available;
};

// Units 0 and 6 need no factory, which is why later tests use these ids when availability is not
// their subject. Other units depend on particular factory ids: unit 1 is opened by 34 but not by
// 35.
TEST_F(WavesTest, UnitAvailabilityFollowsFactoryPairs) {
    const AvailabilityCase cases[] = {
        {"unit 0 always", 0, -1, true, true},
        {"unit 6 always", 6, -1, true, true},
        {"unit 1 needs 34", 1, 34, true, true},
        {"unit 1 not with 35", 1, 35, true, false},
        {"unit 5 with 32", 5, 32, true, true},
        {"unit 11 with 17", 11, 17, true, true},
        {"unit 7 without factory", 7, -1, true, false},
        {"a turret with the id is no factory", 3, 33, false, false},
        {"unit 12 never", 12, 17, true, false},
        {"negative never", -1, 34, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        towers.clear();
        if (c.factoryID >= 0) {
            Tower("Some Factory", 0, 100, c.factoryID,
                  c.factoryIsResource ? ZORV::_TowerType::Resource : ZORV::_TowerType::Turret);
        }
        EXPECT_EQ(SpawnGenerator::is_unit_id_available(c.unitID), c.available);
    }
}

struct HPCase {
    const char* name;
    const char* unitName;
    bool blue;
    std::vector<std::pair<const char*, float>> factories;
    float hp;
};

// Hit points are the sum over matching factories of the unit's own side, so 300 + 500 = 800, and
// 10 when nothing matches. Blue compares the first words of both names and skips factories with
// "Enemy" in the name. Orange compares the second words and needs an enemy factory, so "Enemy
// Tank" takes 400 from "Enemy Tank Factory" and nothing from the scouts' 50.
TEST_F(WavesTest, PartHitPointsSumFactoriesOfTheSameType) {
    const HPCase cases[] = {
        {"two player tank factories",
         "Tank Light",
         true,
         {{"Tank Factory", 300}, {"Tank Factory", 500}},
         800},
        {"first word must match", "Tank Light", true, {{"Scout Factory", 300}}, 10},
        {"enemy factory never feeds blue", "Tank Light", true, {{"Tank Enemy Factory", 400}}, 10},
        {"orange matches the second word",
         "Enemy Tank",
         false,
         {{"Enemy Tank Factory", 400}, {"Enemy Scout Factory", 50}},
         400},
        {"player factory never feeds orange", "Enemy Tank", false, {{"Player Tank Factory", 300}}, 10},
        {"one-word name has no second word", "Drone", false, {{"Enemy Drone Factory", 300}}, 10},
        {"no factory gives ten", "Tank Light", true, {}, 10},
    };
    FourPaths();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        towers.clear();
        for (auto& [n, hp] : c.factories) {
            Factory(n, hp);
        }
        SpawnGenerator gen;
        // Ids 6 and 0 are available without a factory, so the factories of a case change the hit
        // points and not whether the part appears.
        gen.genItemList = {Item(Creep(c.unitName, c.blue), c.blue ? 6 : 0)};
        Wave w = gen.Generate(3);
        ASSERT_EQ(w.subWaveList.size(), 1u);
        const auto& sw = w.subWaveList[0];
        // The untouched unit count gives 1 + 3 = 4 in wave 3, and the single sub-wave receives all
        // of it.
        EXPECT_EQ(sw.spawnCount, 4);
        if (c.blue) {
            EXPECT_TRUE(sw.blue_prefab);
            EXPECT_FALSE(sw.orange_prefab);
            EXPECT_FLOAT_EQ(sw.blue_HP, c.hp);
        } else {
            EXPECT_TRUE(sw.orange_prefab);
            EXPECT_FALSE(sw.blue_prefab);
            EXPECT_FLOAT_EQ(sw.orange_HP, c.hp);
        }
    }
}

// The delay is expected on the part of the side in question, in the sub-wave at the given
// position, counted from 0.
struct DelayCase {
    const char* name;
    bool blueUnits;
    std::vector<std::pair<const char*, int>> plants; // name, level
    int position;
    float delay;
};

// Each plant counts its level plus one, so levels 0 and 1 make 3. A position costs 15 for blue and
// 10 for orange, less 2 per counted point: at position 2 blue waits 2 * (15 - 6) = 18 and orange 2
// * (10 - 6) = 8. Levels 2 and 1 make 5, which would bring orange to 0, and the floor of 1
// applies.
TEST_F(WavesTest, TeleportPlantsShortenTheOwnSidesDelay) {
    const DelayCase cases[] = {
        {"blue plants 0 and 1 at j=2",
         true,
         {{"Teleport Power Plant", 0}, {"Teleport Power Plant", 1}},
         2,
         18},
        {"orange plants 0 and 1 at j=2",
         false,
         {{"Enemy Teleport Power Plant", 0}, {"Enemy Teleport Power Plant", 1}},
         2,
         8},
        {"orange floor at tp 5, j=1",
         false,
         {{"Enemy Teleport Power Plant", 2}, {"Enemy Teleport Power Plant", 1}},
         1,
         1},
        {"enemy plants do not shorten blue",
         true,
         {{"Enemy Teleport Power Plant", 0}, {"Enemy Teleport Power Plant", 1}},
         2,
         30},
        {"player plants do not shorten orange", false, {{"Teleport Power Plant", 3}}, 1, 10},
        {"first position waits one second", true, {}, 0, 1},
        {"no plants, blue j=1", true, {}, 1, 15},
    };
    FourPaths();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        towers.clear();
        for (auto& [n, lvl] : c.plants) {
            Tower(n, lvl);
        }
        SpawnGenerator gen;
        // Three items of one side give three sub-waves, so that position 2 exists; the four paths
        // leave room for them.
        for (int i = 0; i < 3; ++i) {
            gen.genItemList.push_back(
                Item(Creep(c.blueUnits ? "Tank" : "Enemy Tank", c.blueUnits), c.blueUnits ? 6 : 0));
        }
        // Up to level 3 a unit named "Enemy Tank" is kept out of the wave, and the orange cases
        // would have no part to look at.
        ZORV::GameControl::current_lvl = 5;
        Wave w = gen.Generate(0);
        ASSERT_EQ(w.subWaveList.size(), 3u);
        const auto& sw = w.subWaveList[size_t(c.position)];
        EXPECT_FLOAT_EQ(c.blueUnits ? sw.blue_delay : sw.orange_delay, c.delay);
    }
}

struct GuidanceCase {
    const char* name;
    bool blueUnits;
    std::vector<std::pair<const char*, int>> systems;
    int onePathOnly;
    int expectedPath; // index into the side's paths
};

// Each system of the unit's own side adds its level plus one; an odd sum takes the side's second
// path, an even sum the first. One level-1 system gives 2 and so the first path. The cases with
// both sides' systems are chosen so that counting the other side would turn 2 into 3 and change
// the path.
TEST_F(WavesTest, GuidanceSystemsChooseThePath) {
    const GuidanceCase cases[] = {
        {"one level-0 system takes the second path", true, {{"Guidance System", 0}}, 0, 1},
        {"two level-0 systems take the first", true, {{"Guidance System", 0}, {"Guidance System", 0}}, 0, 0},
        {"a level-1 system is even", true, {{"Guidance System", 1}}, 0, 0},
        {"enemy systems do not steer blue",
         true,
         {{"Guidance System", 1}, {"Enemy Guidance System", 0}},
         0,
         0},
        {"orange counts its own", false, {{"Enemy Guidance System", 0}}, 0, 1},
        {"player systems do not steer orange",
         false,
         {{"Guidance System", 0}, {"Enemy Guidance System", 0}, {"Enemy Guidance System", 0}},
         0,
         0},
        {"odd with a single path takes it", true, {{"Guidance System", 0}}, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        towers.clear();
        FourPaths();
        // Leaves each side one path, so an odd sum has no second path to take and must fall back
        // to the first. The next case calls FourPaths again and is not affected.
        if (c.onePathOnly) {
            paths = {paths[0], paths[2]};
        }
        for (auto& [n, lvl] : c.systems) {
            Tower(n, lvl);
        }
        // The expected index counts within one side, in the order of paths: top-level paths belong
        // to blue, the others to orange.
        std::vector<ZORV::Path*> side;
        for (auto* p : paths) {
            if (p->is_top_level() == c.blueUnits) {
                side.push_back(p);
            }
        }
        SpawnGenerator gen;
        gen.genItemList = {
            Item(Creep(c.blueUnits ? "Tank" : "Enemy Tank", c.blueUnits), c.blueUnits ? 6 : 0)};
        Wave w = gen.Generate(0);
        ASSERT_EQ(w.subWaveList.size(), 1u);
        const auto& sw = w.subWaveList[0];
        EXPECT_EQ((c.blueUnits ? sw.blue_path : sw.orange_path).get(), side[size_t(c.expectedPath)]);
    }
}

// With no guidance system standing, the even sum of 0 does not mean the first path; the choice is
// random. Over 40 waves both blue paths must turn up, and never one of orange's.
TEST_F(WavesTest, WithoutGuidanceThePathIsDrawnFromTheSide) {
    FourPaths();
    std::set<ZORV::Path*> seen;
    SpawnGenerator gen;
    gen.genItemList = {Item(Creep("Tank", true), 6)};
    for (int i = 0; i < 40; ++i) {
        Wave w = gen.Generate(0);
        ZORV::Path* p = w.subWaveList.at(0).blue_path.get();
        ASSERT_TRUE(p && p->is_top_level());
        seen.insert(p);
    }
    EXPECT_EQ(seen.size(), 2u);
}

// Without an enemy side the unit count picks the item, two counts to a step: 0 to 3 take item 0,
// then 4 and 5 take item 4, 6 and 7 item 3, 8 and 9 item 1, 10 and 11 item 2. From 12 on one of
// these five is drawn.
TEST_F(WavesTest, FixedCycleWithoutEnemySide) {
    struct Case {
        int count;
        int item; // -1: any of the five
    };
    const Case cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0},  {4, 4},  {5, 4},   {6, 3},
                          {7, 3}, {8, 1}, {9, 1}, {10, 2}, {11, 2}, {12, -1}, {30, -1}};
    enemyMode = false;
    FourPaths();
    std::vector<ZORV::UnitCreep*> units;
    SpawnGenerator gen;
    // Six items, one more than the cycle uses, so that a draw reaching past the fifth would be
    // noticed.
    for (int i = 0; i < 6; ++i) {
        // Orange units are taken without a factory here; a blue one would need its factory.
        units.push_back(Creep("Unit " + std::to_string(i), false, 20 + i));
        gen.genItemList.push_back(Item(units.back(), 20 + i));
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        // With no increment the count is the same in every wave, so the wave index given to
        // Generate has no influence on the pick. A count of 0 still yields a sub-wave with its
        // unit set.
        gen.attTotalUnitCount.startValue = float(c.count);
        gen.attTotalUnitCount.incrementRate = 0;
        Wave w = gen.Generate(2);
        ASSERT_EQ(w.subWaveList.size(), 1u);
        const auto& sw = w.subWaveList[0];
        // Only the player's own map gets a column: nobody defends or attacks the enemy's map here.
        EXPECT_FALSE(sw.blue_prefab);
        ASSERT_TRUE(sw.orange_prefab);
        if (c.item >= 0) {
            EXPECT_EQ(sw.orange_prefab.get(), units[size_t(c.item)]);
        } else {
            const ZORV::UnitCreep* u = sw.orange_prefab.get();
            EXPECT_TRUE(u == units[0] || u == units[1] || u == units[2] || u == units[3] || u == units[4]);
        }
        EXPECT_EQ(sw.spawnCount, c.count);
        EXPECT_FALSE(sw.orange_path->is_top_level());
        EXPECT_EQ(SpawnGenerator::wave_unit_count, c.count);
    }
}

// A count of 4 picks item 4, but the list ends at 2. The sub-wave stays in the wave with neither
// part filled, so readers of a wave must expect both prefabs to be unset.
TEST_F(WavesTest, CycleEntryPastTheItemListLeavesTheWaveEmpty) {
    enemyMode = false;
    FourPaths();
    SpawnGenerator gen;
    for (int i = 0; i < 3; ++i) {
        gen.genItemList.push_back(Item(Creep("Unit", false), 20 + i));
    }
    gen.attTotalUnitCount.startValue = 4; // cycle entry 4
    gen.attTotalUnitCount.incrementRate = 0;
    Wave w = gen.Generate(0);
    ASSERT_EQ(w.subWaveList.size(), 1u);
    EXPECT_FALSE(w.subWaveList[0].blue_prefab);
    EXPECT_FALSE(w.subWaveList[0].orange_prefab);
}

// Unit 0 needs no factory, so only the name and the level can keep it out. As it is the sole item,
// the wave then has no sub-wave at all.
TEST_F(WavesTest, EnemyTankKeptOutUpToLevelThree) {
    FourPaths();
    for (int level : {1, 3, 4}) {
        SCOPED_TRACE(level);
        ZORV::GameControl::current_lvl = level;
        SpawnGenerator gen;
        gen.genItemList = {Item(Creep("Enemy Tank Heavy", false), 0)};
        Wave w = gen.Generate(0);
        EXPECT_EQ(w.subWaveList.empty(), level <= 3);
    }
}

// The scene without an enemy side, on the early levels and after: the cycle's Enemy Tank (entry 4, taken
// for a count of 4) gives way to the next entry up to level 3, and the enemy's map never gets a column.
TEST_F(WavesTest, CycleWithoutEnemySideByLevel) {
    struct Case {
        int level;
        int count;
        int item; // expected unit of the orange column
    };
    // The first three cases try entry 4 on both sides of the level boundary. The others pick
    // entries that are not tanks, which the level must leave alone.
    const Case cases[] = {{1, 4, 3}, {3, 4, 3}, {4, 4, 4}, {1, 2, 0}, {3, 6, 3}, {4, 8, 1}};
    enemyMode = false;
    FourPaths();
    std::vector<ZORV::UnitCreep*> units;
    SpawnGenerator gen;
    for (int i = 0; i < 5; ++i) {
        units.push_back(Creep(i == 4 ? "Enemy Tank Unit" : "Unit " + std::to_string(i), false, 20 + i));
        gen.genItemList.push_back(Item(units.back(), 20 + i));
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " count " << c.count);
        ZORV::GameControl::current_lvl = c.level;
        gen.attTotalUnitCount.startValue = float(c.count);
        gen.attTotalUnitCount.incrementRate = 0;
        Wave w = gen.Generate(3);
        ASSERT_EQ(w.subWaveList.size(), 1u);
        const auto& sw = w.subWaveList[0];
        EXPECT_FALSE(sw.blue_prefab);
        EXPECT_EQ(sw.orange_prefab.get(), units[size_t(c.item)]);
        EXPECT_EQ(sw.spawnCount, c.count);
    }
}

TEST_F(WavesTest, CycleOfOnlyBarredTanksLeavesTheWaveEmpty) {
    enemyMode = false;
    FourPaths();
    ZORV::GameControl::current_lvl = 2;
    SpawnGenerator gen;
    for (int i = 0; i < 5; ++i) {
        gen.genItemList.push_back(Item(Creep("Enemy Tank Unit", false, 20 + i), 20 + i));
    }
    // Neither side has a unit type left, so the wave has no sub-wave at all.
    EXPECT_TRUE(gen.Generate(0).subWaveList.empty());
}

// Each side's available items fill the sub-waves from the front, and the longer side sets how many
// there are. Once factories 13 and 34 open units 7 and 1, blue has two parts and orange one, so
// the second sub-wave has no orange part.
TEST_F(WavesTest, UnavailableUnitsAndSidesInTheLists) {
    FourPaths();
    SpawnGenerator gen;
    auto* blueTank = Creep("Tank", true);
    auto* orangeTank = Creep("Enemy Scout", false);
    gen.genItemList = {Item(blueTank, 7), Item(orangeTank, 1), Item(Creep("Base", true), 6)};
    // Only unit 6 is available: one blue part, no orange part.
    Wave w = gen.Generate(0);
    ASSERT_EQ(w.subWaveList.size(), 1u);
    EXPECT_EQ(w.subWaveList[0].blue_prefab->unitName, "Base");
    EXPECT_FALSE(w.subWaveList[0].orange_prefab);

    Factory("Tank Factory", 200, 13);
    Factory("Enemy Scout Factory", 70, 34);
    w = gen.Generate(0);
    ASSERT_EQ(w.subWaveList.size(), 2u);
    EXPECT_EQ(w.subWaveList[0].blue_prefab.get(), blueTank);
    EXPECT_FLOAT_EQ(w.subWaveList[0].blue_HP, 200);
    EXPECT_EQ(w.subWaveList[0].orange_prefab.get(), orangeTank);
    EXPECT_FLOAT_EQ(w.subWaveList[0].orange_HP, 70);
    EXPECT_FALSE(w.subWaveList[1].orange_prefab);
}

// The cap counts the start paths of both sides: six blue items are cut to 4, although blue itself
// has only two paths.
TEST_F(WavesTest, SubWavesLimitedToStartPathsAndSimilarFillsOnlyTheFirst) {
    FourPaths();
    SpawnGenerator gen;
    for (int i = 0; i < 6; ++i) {
        gen.genItemList.push_back(Item(Creep("Tank", true), 6));
    }
    EXPECT_EQ(gen.Generate(0).subWaveList.size(), 4u);
    gen.limitSubWaveCountToPath = false;
    EXPECT_EQ(gen.Generate(0).subWaveList.size(), 6u);

    gen.similarSubWave = true;
    // A fixed reversal in place of a random order makes the position predictable: item 0 of six
    // lands at 5, where the delay is 5 * 15 = 75.
    ZORV::WaveHooks::shuffle = [](std::vector<int>& l) { std::reverse(l.begin(), l.end()); };
    Wave w = gen.Generate(0);
    ASSERT_EQ(w.subWaveList.size(), 6u);
    for (size_t j = 0; j < 6; ++j) {
        EXPECT_EQ(bool(w.subWaveList[j].blue_prefab), j == 5) << j;
    }
    // Item 0 sits at the last position and so waits its full delay.
    EXPECT_FLOAT_EQ(w.subWaveList[5].blue_delay, 75);
}

// SH and speed exist once per sub-wave, not once per side. Blue would give 100 + 2 = 102 for SH in
// wave 2, but orange's 3 + 2 = 5 replaces it. Rewards grow by wave as well: an untouched attribute
// yields 3, and the life gain starting at 0 yields 2.
TEST_F(WavesTest, SharedValuesAndRewardsByWave) {
    FourPaths();
    SpawnGenerator gen;
    GenItem blue = Item(Creep("Tank", true), 6);
    blue.attSH.startValue = 100;
    blue.attSpeed.startValue = 100;
    GenItem orange = Item(Creep("Enemy Tank", false), 0);
    orange.attSH.startValue = 3;
    orange.attSpeed.incrementRate = 0;
    orange.attSpeed.startValue = 1.5f;
    orange.attRscGain = {GenAttribute{}};
    gen.genItemList = {blue, orange};
    gen.attRscGainOnCleared = {GenAttribute{}, GenAttribute{}};
    gen.attLifeGainOnCleared.startValue = 0;
    ZORV::GameControl::current_lvl = 5;
    Wave w = gen.Generate(2);
    ASSERT_EQ(w.subWaveList.size(), 1u);
    const auto& sw = w.subWaveList[0];
    // The orange part is filled second and wins the shared values.
    EXPECT_FLOAT_EQ(sw.SH, 5);
    EXPECT_FLOAT_EQ(sw.speed, 1.5f);
    EXPECT_TRUE(sw.overrideRscGain);
    EXPECT_EQ(sw.rscGain, (std::vector<int>{3}));
    EXPECT_FLOAT_EQ(sw.spacing, 2.5f);
    // One resource type: the reward list is trimmed once.
    EXPECT_EQ(w.rscGainOnCleared, (std::vector<float>{3}));
    EXPECT_EQ(w.lifeGainOnCleared, 2);
    EXPECT_EQ(w.perkRscGainOnCleared, 3);
    EXPECT_EQ(w.waveIdx, 2);
    EXPECT_FLOAT_EQ(w.timeToNextWave, 5);
}

// An empty item list differs from a list whose units are all kept out: here the wave keeps one
// blank sub-wave and still gets its index, there it ends up with none.
TEST_F(WavesTest, NoItemsWarnsAndKeepsTheDefaultSubWave) {
    FourPaths();
    SpawnGenerator gen;
    Wave w = gen.Generate(4);
    EXPECT_EQ(warnings.Count("Error generating wave-4, there's no unit information"), 1);
    ASSERT_EQ(w.subWaveList.size(), 1u);
    EXPECT_FALSE(w.subWaveList[0].blue_prefab);
    EXPECT_EQ(w.waveIdx, 4);
}

// The only path belongs to blue. Unit 0 needs no factory and level 5 admits the tank, so the
// missing path alone is what leaves the orange part out.
TEST_F(WavesTest, NoPathsOnASideLeavesItsPartEmpty) {
    paths = {MakePath("Only_")};
    SpawnGenerator gen;
    gen.limitSubWaveCountToPath = false;
    gen.genItemList = {Item(Creep("Tank", true), 6), Item(Creep("Enemy Tank", false), 0)};
    ZORV::GameControl::current_lvl = 5;
    Wave w = gen.Generate(0);
    ASSERT_EQ(w.subWaveList.size(), 1u);
    EXPECT_TRUE(w.subWaveList[0].blue_prefab);
    EXPECT_FALSE(w.subWaveList[0].orange_prefab);
}

// Each sub-wave adds its delay plus 2 * spacing * count * factor, and the factor does not scale
// the delay: 1 + 18 = 19 and 1.5 make 20.5.
TEST(SpawnDuration, SumsSubWavesWithTheLargerFactor) {
    Wave w;
    w.subWaveList.resize(2);
    w.subWaveList[0].delay = 1;
    w.subWaveList[0].spawnCount = 3;
    w.subWaveList[0].spacing = 2;
    w.subWaveList[1].spawnCount = 1;
    w.subWaveList[1].spacing = 0.5f;
    ZORV::SubWave::orange_spacing_kf = 1.5f;
    EXPECT_FLOAT_EQ(w.GetSpawnDuration(), (1 + 2 * 2 * 3 * 1.5f) + (2 * 0.5f * 1 * 1.5f));
    // The factor is static and would carry over into later tests. EXPECT does not leave the
    // function on failure, so this reset runs either way.
    ZORV::SubWave::orange_spacing_kf = 1;
}

} // namespace

namespace {

using waves_test::WavesTest;

// UpdateUnitList rebuilds the list in catalogue order and matches old items by prefabID. A match
// keeps its settings, an item whose id is not in the catalogue is dropped, and a creep without an
// item gets a new one with all four overrides on.
TEST_F(WavesTest, UnitListFollowsTheCreepCatalogueKeepingListedItems) {
    ZORV::RegisterUnitComponents(eng.registry());
    ZORV::Creep_DB::Reset();
    // The catalogue is shared static state. A failed ASSERT returns early, so the reset sits in a
    // destructor, which runs on that way out too.
    struct Unload {
        ~Unload() { ZORV::Creep_DB::Reset(); }
    } unload;
    auto* creeps = ZORV::Creep_DB::GetList();
    ASSERT_TRUE(creeps && creeps->size() >= 2);
    const auto* second = dynamic_cast<const ZORV::UnitCreep*>((*creeps)[1].get());
    ASSERT_TRUE(second);
    SpawnGenerator gen;
    GenItem kept;
    kept.unitPrefabID = second->prefabID;
    kept.attHP.startValue = 77;
    kept.enableSHOverride = false;
    GenItem gone;
    gone.unitPrefabID = 9999;
    gen.genItemList = {gone, kept};
    gen.UpdateUnitList();
    ASSERT_EQ(gen.genItemList.size(), creeps->size());
    const GenItem& g = gen.genItemList[1];
    EXPECT_EQ(g.unitPrefabID, second->prefabID);
    EXPECT_FLOAT_EQ(g.attHP.startValue, 77);
    EXPECT_FALSE(g.enableSHOverride);
    const GenItem& fresh = gen.genItemList[0];
    EXPECT_EQ(fresh.prefab.get(), (*creeps)[0].get());
    EXPECT_TRUE(fresh.enableHPOverride && fresh.enableSHOverride && fresh.enableSpeedOverride &&
                fresh.enableRscOverride);
}

} // namespace
